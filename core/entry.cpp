/*
 * Decides which characters reach the input boxes. Single keys are judged by two key rules that
 * share the KeyRule signature. Longer text goes through pastedText, which folds it to ASCII, trims
 * it and tries it as a plain number, then as money. filterCommit joins the two paths: it
 * normalises the committed text first, then feeds it through a key rule one character at a time.
 * Nothing is kept between calls.
 */
#include "core/entry.h"

#include "core/numtext.h"

#include <optional>

namespace entry {
namespace {

// ASCII digits only; QChar::isDigit would also take the digits of other scripts.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool numericKeyAccepts(QStringView keyText, QStringView currentText)
{
    if (keyText.isEmpty())
        return true;
    const QChar c = keyText.front();
    // Tested before the length, so a control code in front passes whatever follows it.
    if (c.unicode() < 32)
        return true;
    if (keyText.size() != 1)
        return false;
    if (!isDigit(c) && c != u'.')
        return false;
    return !(c == u'.' && currentText.contains(u'.'));
}

// The box's present text plays no part; the unused parameter makes the function fit KeyRule.
bool placeKeyAccepts(QStringView keyText, QStringView)
{
    if (keyText.isEmpty() || keyText.front().unicode() < 32)
        return true;
    return keyText.size() == 1 && keyText.front() >= u'1' && keyText.front() <= u'5';
}

QString asciiDigits(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == QChar(0xFF0E) || c == QChar(0x3002) || c == QChar(0xFF61))
            c = u'.'; // full-width point, and the full stops an input method commits for "."
    }
    return out;
}

QString filterCommit(QStringView committed, QStringView currentText, KeyRule rule, const QString &unit,
                     QStringView decimalMark, QStringView groupMark)
{
    QString text = currentText.toString();
    QString out;
    for (QChar c : pastedText(committed, unit, decimalMark, groupMark)) {
        const QString key(c);
        // The key rules let control codes through, so they are dropped here first. text grows with
        // each accepted character: "2.3.4" committed to an empty box under numericKeyAccepts gives
        // "2.34", the second point being refused.
        if (c.unicode() < 32 || !rule(key, text))
            continue;
        out += c;
        text += c;
    }
    return out;
}

bool isUnfinishedNumber(QStringView text)
{
    return text == u".";
}

namespace {

bool isBlank(QChar c)
{
    return c.isSpace(); // spaces of every width, tabs, line breaks
}

// The result is a view into text's own storage and must not outlive it.
QStringView trimmedBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Money as written with this decimal mark and this grouping: "¥1,000",
// "１１０円" (once ASCII), "1.234,5" (German), "1 000".
std::optional<QString> moneyText(QStringView text, const QString &unit, QChar decimal, QChar group)
{
    if (decimal == group)
        return std::nullopt;
    const QString marks[] = {QStringLiteral("¥"), QStringLiteral("￥"), QStringLiteral("円"),
                             QStringLiteral("$"), QStringLiteral("€"),  unit};
    QStringView t = trimmedBlanks(text);
    QString sign;
    // Sign and marks come in either order, so passes repeat until one strips no mark: "¥-1,000円"
    // loses ¥ and 円 in the first pass and its sign in the second. Only one sign is taken; another
    // fails as a non-digit below.
    for (bool stripped = true; stripped;) {
        stripped = false;
        if (sign.isEmpty() && !t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
            sign = t.front();
            t = trimmedBlanks(t.sliced(1));
        }
        for (const QString &m : marks) {
            // Every text starts with the empty string, so an empty unit would keep this loop
            // running for ever.
            if (m.isEmpty())
                continue;
            if (t.startsWith(m)) {
                t = trimmedBlanks(t.sliced(m.size()));
                stripped = true;
            }
            if (t.endsWith(m)) {
                t = trimmedBlanks(t.chopped(m.size()));
                stripped = true;
            }
        }
    }
    const qsizetype point = t.indexOf(decimal);
    const QStringView whole = point < 0 ? t : t.first(point);
    const QStringView fraction = point < 0 ? QStringView() : t.sliced(point + 1);
    QString digits = sign;
    // Groups of three after the first, each mark between two groups.
    qsizetype inGroup = -1; // digits of the group being read; -1 before the first
    bool grouped = false;
    for (QChar c : whole) {
        if (isDigit(c)) {
            digits += c;
            inGroup = inGroup < 0 ? 1 : inGroup + 1;
            if (grouped && inGroup > 3)
                return std::nullopt;
        } else if (c == group || c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F)) {
            // One to three digits must stand before the first mark and exactly three between
            // marks: "1234,567" fails here with a count of 4, while "1,5" fails after the loop
            // with 1.
            if (inGroup <= 0 || (grouped && inGroup != 3) || (!grouped && inGroup > 3))
                return std::nullopt;
            grouped = true;
            inGroup = 0;
        } else {
            return std::nullopt;
        }
    }
    if (grouped && inGroup != 3)
        return std::nullopt;
    if (point >= 0) {
        digits += u'.';
        for (QChar c : fraction) {
            if (!isDigit(c))
                return std::nullopt;
            digits += c;
        }
    }
    if (!numtext::isNumeric(digits))
        return std::nullopt;
    return digits;
}

} // namespace

QString pastedText(QStringView text, const QString &unit, QStringView decimalMark, QStringView groupMark)
{
    const QString ascii = asciiDigits(text);
    const QString trimmed = trimmedBlanks(ascii).toString();
    if (numtext::isNumeric(trimmed))
        return trimmed;
    // front() needs a non-empty view; marks of any other length leave only the reading below. The
    // order matters: "1,234" is 1.234 where "," is the decimal mark, but 1234 under the fallback.
    if (decimalMark.size() == 1 && groupMark.size() == 1)
        if (const auto money = moneyText(trimmed, unit, decimalMark.front(), groupMark.front()))
            return *money;
    if (const auto money = moneyText(trimmed, unit, u'.', u','))
        return *money;
    return trimmed;
}

} // namespace entry
