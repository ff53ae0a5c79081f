/*
 * Reads a store's Setting group into a map and checks its values against the form each key takes.
 * judgeChanges compares two such maps and hands judge only new or altered values, so an odd value
 * that was there before and stayed raises no fault.
 */
#include "support/storecheck.h"

#include "core/inifile.h"
#include "core/keys.h"
#include "core/numtext.h"
#include "core/rules.h"
#include "support/keylookup.h"

#include <QFile>
#include <QRegularExpression>

#include <cstring>

namespace storecheck {

bool readGroup(const QString &path, QMap<QString, QString> *out, QString *why)
{
    // Cleared first, so a missing file gives true with an empty map.
    out->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the file cannot be read");
        return false;
    }
    const QByteArray content = file.readAll();
    if (!inifile::isText(content)) {
        *why = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    // Looks up known keys only; an absent key gets no entry, while one present but empty does.
    for (const Key &k : keys::all)
        if (const auto v = inifile::value(content, QStringLiteral("Setting"), QString::fromLatin1(k.name)))
            out->insert(QString::fromLatin1(k.name), *v);
    return true;
}

QString judge(const QString &key, const QString &value)
{
    // Accepts "-1.5" and "1.5E+15", but not ".5" or "1E5".
    static const QRegularExpression numberText(QStringLiteral(R"(^-?\d+(\.\d+)?(E[+-]\d{2,3})?$)"));
    static const QRegularExpression dateTime(QStringLiteral(R"(^\d{4}/\d{2}/\d{2} \d{1,2}:\d{2}:\d{2}$)"));
    const Key *k = keyNamed(key.toLatin1().constData());
    if (!k)
        return QStringLiteral("key %1 is not one of the program's").arg(key);
    // Names are compared as well as addresses, since k points into keys::all, whose elements may
    // be copies of the named keys.
    const auto is = [k](const Key &other) { return k == &other || std::strcmp(k->name, other.name) == 0; };
    const auto number = numtext::toNumber(value);
    bool ok = true;
    // Order matters: the last branch takes every key not named above it. Sshitei must match
    // multiplierText exactly, so another spelling of the same number fails.
    if (is(keys::Tp) || is(keys::Lf))
        ok = numberText.match(value).hasMatch();
    else if (is(keys::Opt) || is(keys::Jidokin))
        ok = value == QStringLiteral("0") || value == QStringLiteral("1");
    else if (is(keys::Sshitei))
        ok = number && rules::placeOf(*number) && value == rules::multiplierText(*rules::placeOf(*number));
    else if (is(keys::Ensoba))
        ok = number && *number >= 0 && *number <= rules::rateCeiling;
    else if (is(keys::Jikoku))
        ok = dateTime.match(value).hasMatch();
    else if (is(keys::Tuka))
        ok = !value.isEmpty() && !number;
    else if (is(keys::Text1) || is(keys::Text2))
        ok = value.isEmpty() || numberText.match(value).hasMatch();
    else // a rate slot holds whatever the rate box held, when it was a number or empty
        ok = value.isEmpty() || number;
    return ok ? QString() : QStringLiteral("%1 = \"%2\"").arg(key, value.left(60));
}

QStringList judgeChanges(const QMap<QString, QString> &before, const QMap<QString, QString> &after)
{
    QStringList faults;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            faults << QStringLiteral("key %1 was lost").arg(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // value() gives an empty string for a missing key, so contains() is needed to notice a key
        // newly written as empty.
        if (before.value(it.key()) == it.value() && before.contains(it.key()))
            continue;
        const QString fault = judge(it.key(), it.value());
        if (!fault.isEmpty())
            faults << fault;
    }
    return faults;
}

} // namespace storecheck
