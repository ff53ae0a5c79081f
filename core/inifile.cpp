#include "core/inifile.h"

#include <array>

#include <QStringDecoder>

namespace inifile {
namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

bool isHex(char16_t c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The grammar is that of Qt's own INI reader (QConfFileSettingsPrivate::
// readIniLine, iniUnescapedKey and iniUnescapedStringList), minus its typed
// values and lists: a line runs to a break outside quotes; a backslash
// carries it over a break; an "=" outside quotes splits key from value; ";"
// outside quotes starts a comment that runs to the break.
struct Line {
    qsizetype begin = 0;     // first byte after leading blanks
    qsizetype cut = 0;       // end of what the line says (before a comment)
    qsizetype next = 0;      // start of the following line
    qsizetype equals = -1;   // the first "=" outside quotes, if any
    bool terminated = false; // ended by a break of its own (not the end of the data)
    bool openQuote = false;  // ran to the end of the data inside quotes
};

// The bytes the line grammar looks at; every other byte is part of a name or value.
constexpr auto kSpecial = [] {
    std::array<bool, 256> t{};
    for (const unsigned char c : {'\n', '\r', '\\', '"', '=', ';'})
        t[c] = true;
    return t;
}();

Line lineAt(const QByteArray &d, qsizetype pos)
{
    Line l;
    qsizetype i = pos;
    while (i < d.size() && isSpace(d[i]))
        ++i;
    l.begin = i;
    bool inQuotes = false;
    bool comment = i < d.size() && d[i] == ';';
    l.cut = comment ? i : -1;
    const char *bytes = d.constData();
    const qsizetype size = d.size();
    while (i < size) {
        // Most bytes say nothing to the grammar: a long value is skipped at a
        // table look-up a byte (a 1 MB store is read in about a millisecond).
        while (i < size && !kSpecial[static_cast<unsigned char>(bytes[i])])
            ++i;
        if (i >= size)
            break;
        const char c = bytes[i];
        if ((c == '\n' || c == '\r') && (comment || !inQuotes))
            break;
        if (!comment) {
            if (c == '\\') {
                // The next character is the line's own, a line break included (CRLF as one).
                if (++i < d.size()) {
                    const char e = d[i++];
                    if ((e == '\r' || e == '\n') && i < d.size() && (d[i] == '\r' || d[i] == '\n') && d[i] != e)
                        ++i;
                }
                continue;
            }
            if (c == '"') {
                inQuotes = !inQuotes;
            } else if (c == '=' && l.equals < 0 && !inQuotes) {
                l.equals = i;
            } else if (c == ';' && !inQuotes) {
                comment = true;
                l.cut = i;
            }
        }
        ++i;
    }
    i = qMin(i, d.size());
    if (l.cut < 0)
        l.cut = i;
    l.next = i;
    l.openQuote = inQuotes && !comment;
    if (i < d.size()) {
        l.terminated = true;
        l.next = (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n') ? i + 2 : i + 1;
    }
    return l;
}

// A key or section name, as Qt trims it: every ASCII blank, \v and \f too.
QByteArrayView trimmedName(QByteArrayView b)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    qsizetype s = 0;
    qsizetype e = b.size();
    while (s < e && blank(b[s]))
        ++s;
    while (e > s && blank(b[e - 1]))
        --e;
    return b.sliced(s, e - s);
}

// UTF-8 to text, a leading U+FEFF kept like any other character.
QString decoded(QByteArrayView b)
{
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return utf8(b);
}

// Keys and section names: %XX and %UXXXX escapes, "\" for "/", as Qt writes them.
QString unescapedKey(QByteArrayView b)
{
    QString out;
    qsizetype run = 0; // start of plain bytes not yet decoded
    const auto flush = [&](qsizetype upTo) { out += decoded(b.sliced(run, upTo - run)); };
    for (qsizetype i = 0; i < b.size(); ++i) {
        const char c = b[i];
        qsizetype skip = -1;
        char16_t code = 0;
        if (c == '\\') {
            code = u'/';
            skip = 0;
        } else if (c == '%' && i + 5 < b.size() && b[i + 1] == 'U' && isHex(b[i + 2]) && isHex(b[i + 3])
                   && isHex(b[i + 4]) && isHex(b[i + 5])) {
            code = char16_t((hexValue(b[i + 2]) << 12) | (hexValue(b[i + 3]) << 8) | (hexValue(b[i + 4]) << 4)
                            | hexValue(b[i + 5]));
            skip = 5;
        } else if (c == '%' && i + 2 < b.size() && isHex(b[i + 1]) && isHex(b[i + 2])) {
            code = char16_t((hexValue(b[i + 1]) << 4) | hexValue(b[i + 2]));
            skip = 2;
        }
        if (skip < 0)
            continue;
        flush(i);
        out += QChar(code);
        i += skip;
        run = i + 1;
    }
    flush(b.size());
    return out;
}

// Whether the raw key (or section name) b names want, without making a string
// of it where it holds no escapes (the common case, every skipped line).
bool keyIs(QByteArrayView b, QStringView want, const QByteArray &wantUtf8)
{
    if (!b.contains('%') && !b.contains('\\'))
        return b == QByteArrayView(wantUtf8);
    return unescapedKey(b) == want;
}

// The one table of single-letter escapes: what a reader takes, and which of
// them the writer uses.
struct Escape {
    char letter;
    char16_t code;
    bool written;
};
constexpr Escape kEscapes[] = {{'a', '\a', true},  {'b', '\b', true}, {'f', '\f', true},  {'n', '\n', true},
                               {'r', '\r', true},  {'t', '\t', true}, {'v', '\v', true},  {'"', '"', true},
                               {'\\', '\\', true}, {'?', '?', false}, {'\'', '\'', false}};

// One escape of a value at s[i] (just after its backslash); i moves past it.
void unescapeOne(QStringView s, qsizetype &i, QString &out)
{
    const char16_t e = s[i++].unicode();
    for (const Escape &x : kEscapes)
        if (e == char16_t(x.letter)) {
            out += QChar(x.code);
            return;
        }
    if (e == 'x' && i < s.size() && isHex(s[i].unicode())) {
        char16_t v = 0;
        while (i < s.size() && isHex(s[i].unicode()))
            v = char16_t((v << 4) + hexValue(char(s[i++].unicode())));
        out += QChar(v);
    } else if (e >= '0' && e <= '7') {
        char16_t v = char16_t(e - '0');
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'7')
            v = char16_t((v << 3) + (s[i++].unicode() - '0'));
        out += QChar(v);
    } else if ((e == '\n' || e == '\r') && i < s.size() && (s[i] == u'\n' || s[i] == u'\r') && s[i] != QChar(e)) {
        ++i; // a line carried over: the break is not part of the value
    } else if (e >= 0x80) {
        // Qt drops the first byte of the character with the backslash; the
        // rest of its UTF-8 bytes each read as U+FFFD.
        const bool pair = QChar::isHighSurrogate(e) && i < s.size() && s[i].isLowSurrogate();
        if (pair)
            ++i;
        const int rest = pair ? 3 : e >= 0x800 ? 2 : 1;
        out += QString(rest, QChar(QChar::ReplacementCharacter));
    }
    // Anything else after a backslash is dropped with it, as Qt does.
}

QString unescapedValue(QByteArrayView bytes)
{
    const QString s = decoded(bytes);
    QString out;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    qsizetype keep = 0; // trailing blanks before this length are the value's own
    const auto skipBlanks = [&] {
        while (i < s.size() && (s[i] == u' ' || s[i] == u'\t'))
            ++i;
        keep = out.size();
    };
    skipBlanks();
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'\\') {
            if (++i >= s.size()) {
                keep = out.size(); // a backslash at the very end keeps the blanks before it
                break;
            }
            unescapeOne(s, i, out);
            keep = out.size();
        } else if (c == u'"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else {
            out += c;
            ++i;
        }
    }
    if (!quoted) {
        qsizetype n = out.size();
        while (n > keep && (out[n - 1] == u' ' || out[n - 1] == u'\t'))
            --n;
        out.truncate(n);
    }
    // Qt writes a text that starts with "@" as "@@…", so that it is not taken
    // for one of its typed forms; other @ forms are this program's text.
    if (out.startsWith(u"@@"))
        out.remove(0, 1);
    return out;
}

qsizetype bodyStart(const QByteArray &d)
{
    return d.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Where key's line is in group, where a new line for it would go, whether the
// group is there at all, and how the data's last line ends.
struct Found {
    bool group = false;
    Line keyLine;
    bool key = false;
    qsizetype insertAt = -1;
    Line last;
};

// What a line says: nothing (blank, a comment), a section header, or a key
// line inside group or outside it.
enum class Said { Nothing, Header, InGroup, Elsewhere };

// Each line of the data in turn, with what it says; inGroup tells whether the
// lines after a header are group's.
template <class Seen>
void eachLine(const QByteArray &d, QStringView group, Seen &&seen)
{
    const QByteArray groupUtf8 = group.toUtf8();
    bool inGroup = false;
    for (qsizetype pos = bodyStart(d); pos < d.size();) {
        const Line l = lineAt(d, pos);
        pos = l.next;
        if (l.cut == l.begin) {
            seen(l, QByteArrayView(), Said::Nothing, inGroup);
            continue;
        }
        const QByteArrayView said = QByteArrayView(d).sliced(l.begin, l.cut - l.begin);
        if (said.front() == '[') {
            QByteArrayView inner = said.sliced(1);
            const qsizetype close = inner.indexOf(']');
            inGroup = keyIs(trimmedName(close < 0 ? inner : inner.first(close)), group, groupUtf8);
            seen(l, said, Said::Header, inGroup);
            continue;
        }
        seen(l, said, inGroup ? Said::InGroup : Said::Elsewhere, inGroup);
    }
}

// The raw name of a key line.
QByteArrayView nameOf(const Line &l, QByteArrayView said)
{
    return trimmedName(said.first(l.equals - l.begin));
}

Found find(const QByteArray &d, QStringView group, QStringView key)
{
    const QByteArray keyUtf8 = key.toUtf8();
    Found f;
    eachLine(d, group, [&](const Line &l, QByteArrayView said, Said what, bool inGroup) {
        f.last = l;
        if (what == Said::Header && inGroup) {
            f.group = true;
            f.insertAt = l.next;
        } else if (what == Said::InGroup) {
            f.insertAt = l.next;
            if (l.equals >= 0 && keyIs(nameOf(l, said), key, keyUtf8)) {
                f.key = true;
                f.keyLine = l;
            }
        }
    });
    return f;
}

// The data with its last line ended, so that a line added after it stays a
// line of its own: a break carried over by a backslash, or a quote left open,
// would take it in.
QByteArray ended(QByteArray d, const Line &last, const QByteArray &eol)
{
    if (d.size() <= bodyStart(d) || last.terminated)
        return d;
    if (last.openQuote)
        d += '"';
    d += eol;
    // "…\" at the very end: that break was carried over, one more ends it.
    if (!lineAt(d, last.begin).terminated)
        d += eol;
    return d;
}

} // namespace

bool isText(const QByteArray &content)
{
    if (content.contains('\0'))
        return false;
    return content.isValidUtf8();
}

std::optional<QString> value(const QByteArray &content, QStringView group, QStringView key)
{
    const Found f = find(content, group, key);
    if (!f.key)
        return std::nullopt;
    const Line &l = f.keyLine;
    return unescapedValue(QByteArrayView(content).sliced(l.equals + 1, l.cut - l.equals - 1));
}

QHash<QString, QByteArrayView> rawValues(const QByteArray &content, QStringView group)
{
    QHash<QString, QByteArrayView> out;
    eachLine(content, group, [&](const Line &l, QByteArrayView said, Said what, bool) {
        if (what == Said::InGroup && l.equals >= 0)
            out.insert(unescapedKey(nameOf(l, said)),
                       QByteArrayView(content).sliced(l.equals + 1, l.cut - l.equals - 1));
    });
    return out;
}

QString valueText(QByteArrayView raw)
{
    return unescapedValue(raw);
}

namespace {

// A value as a line of the file writes it, read back the same by value()
// and by Qt's reader (where Qt does not take it for one of its @ forms).
QByteArray escaped(const QString &value)
{
    QByteArray r;
    bool quotes = false;
    bool escapeHexNext = false; // after \0 or \xNN a hex digit would run on into it
    const auto hexEscape = [&r, &escapeHexNext](char16_t u) {
        r += "\\x" + QByteArray::number(u, 16);
        escapeHexNext = true;
    };
    // Read back by Qt as text, not as one of its typed forms.
    if (value.startsWith(u'@'))
        r += '@';
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (u == ';' || u == ',' || u == '=')
            quotes = true;
        if (escapeHexNext && isHex(u)) {
            hexEscape(u);
            continue;
        }
        escapeHexNext = false;
        const Escape *single = nullptr;
        for (const Escape &x : kEscapes)
            if (x.written && x.code == u)
                single = &x;
        if (single) {
            r += '\\';
            r += single->letter;
        } else if (u == 0) {
            r += "\\0";
            escapeHexNext = true;
        } else if (u <= 0x1F || u == 0xFEFF) {
            hexEscape(u); // U+FEFF too: raw, a UTF-8 decoder may take it for a byte-order mark
        } else if (QChar::isHighSurrogate(u) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
            r += value.mid(i, 2).toUtf8();
            ++i;
        } else if (QChar::isSurrogate(u)) {
            hexEscape(u); // no UTF-8 for half a pair; the escape keeps it exact
        } else {
            r += value.mid(i, 1).toUtf8();
        }
    }
    if (quotes || r.startsWith(' ') || r.endsWith(' '))
        r = '"' + r + '"';
    return r;
}

} // namespace

// Key names are written as they are: the program's keys are plain ASCII words,
// which need none of the %XX escapes find() understands.
QByteArray withValue(const QByteArray &content, QStringView group, QStringView key, const QString &value)
{
    // The file's own line ends, as its first line has them.
    const qsizetype firstBreak = content.indexOf('\n');
    const QByteArray eol = firstBreak > 0 && content[firstBreak - 1] == '\r' ? "\r\n" : "\n";
    const QByteArray line = key.toUtf8() + '=' + escaped(value);
    const Found f = find(content, group, key);
    if (f.key)
        return QByteArray(content).replace(f.keyLine.begin, f.keyLine.cut - f.keyLine.begin, line);
    if (f.group && f.insertAt < content.size())
        return QByteArray(content).insert(f.insertAt, line + eol);
    QByteArray out = ended(content, f.last, eol);
    if (f.group)
        return out + line + eol;
    if (out.size() > bodyStart(out))
        out += eol;
    return out + '[' + group.toUtf8() + ']' + eol + line + eol;
}

} // namespace inifile
