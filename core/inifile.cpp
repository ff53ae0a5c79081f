#include "core/inifile.h"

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

// One logical line: a backslash carries it over a line break, ";" outside
// quotes starts a comment that runs to the break.
struct Line {
    qsizetype begin = 0;   // first byte after leading blanks
    qsizetype cut = 0;     // end of what the line says (before a comment)
    qsizetype next = 0;    // start of the following line
    qsizetype equals = -1; // the first "=", if any
    bool terminated = false;
};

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
    while (i < d.size()) {
        const char c = d[i];
        if (c == '\n' || c == '\r')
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
            } else if (c == '=' && l.equals < 0) {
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
    if (i < d.size()) {
        l.terminated = true;
        l.next = (d[i] == '\r' && i + 1 < d.size() && d[i + 1] == '\n') ? i + 2 : i + 1;
    }
    return l;
}

QByteArray trimmed(const QByteArray &b)
{
    qsizetype s = 0;
    qsizetype e = b.size();
    while (s < e && isSpace(b[s]))
        ++s;
    while (e > s && isSpace(b[e - 1]))
        --e;
    return b.mid(s, e - s);
}

// Keys and section names: %XX and %UXXXX escapes, "\" for "/", as Qt writes them.
QString unescapedKey(const QByteArray &b)
{
    QString out;
    qsizetype run = 0; // start of plain bytes not yet decoded
    const auto flush = [&](qsizetype upTo) { out += QString::fromUtf8(b.constData() + run, upTo - run); };
    for (qsizetype i = 0; i < b.size(); ++i) {
        const char c = b[i];
        qsizetype skip = -1;
        char16_t decoded = 0;
        if (c == '\\') {
            decoded = u'/';
            skip = 0;
        } else if (c == '%' && i + 5 < b.size() && b[i + 1] == 'U' && isHex(b[i + 2]) && isHex(b[i + 3])
                   && isHex(b[i + 4]) && isHex(b[i + 5])) {
            decoded = char16_t((hexValue(b[i + 2]) << 12) | (hexValue(b[i + 3]) << 8) | (hexValue(b[i + 4]) << 4)
                               | hexValue(b[i + 5]));
            skip = 5;
        } else if (c == '%' && i + 2 < b.size() && isHex(b[i + 1]) && isHex(b[i + 2])) {
            decoded = char16_t((hexValue(b[i + 1]) << 4) | hexValue(b[i + 2]));
            skip = 2;
        }
        if (skip < 0)
            continue;
        flush(i);
        out += QChar(decoded);
        i += skip;
        run = i + 1;
    }
    flush(b.size());
    return out;
}

QString unescapedValue(const QByteArray &s)
{
    static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'}, {'r', '\r'}, {'t', '\t'},
                                    {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QString out;
    bool inQuotes = false;
    bool quoted = false;
    qsizetype i = 0;
    qsizetype keep = 0; // trailing blanks before this length are the value's own
    const auto skipBlanks = [&] {
        while (i < s.size() && isSpace(s[i]))
            ++i;
        keep = out.size();
    };
    skipBlanks();
    while (i < s.size()) {
        const char c = s[i];
        if (c == '\\') {
            if (++i >= s.size())
                break;
            const char e = s[i++];
            bool coded = false;
            for (const auto &code : codes)
                if (e == code[0]) {
                    out += QLatin1Char(code[1]);
                    coded = true;
                    break;
                }
            if (!coded) {
                if (e == 'x' && i < s.size() && isHex(s[i])) {
                    char16_t v = 0;
                    while (i < s.size() && isHex(s[i]))
                        v = char16_t((v << 4) + hexValue(s[i++]));
                    out += QChar(v);
                } else if (e >= '0' && e <= '7') {
                    char16_t v = char16_t(e - '0');
                    while (i < s.size() && s[i] >= '0' && s[i] <= '7')
                        v = char16_t((v << 3) + (s[i++] - '0'));
                    out += QChar(v);
                } else if ((e == '\n' || e == '\r') && i < s.size() && (s[i] == '\n' || s[i] == '\r') && s[i] != e) {
                    ++i; // a line carried over: the break is not part of the value
                }
            }
            keep = out.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes)
                skipBlanks();
        } else {
            qsizetype j = i + 1;
            while (j < s.size() && s[j] != '\\' && s[j] != '"')
                ++j;
            out += QString::fromUtf8(s.constData() + i, j - i);
            i = j;
        }
    }
    if (!quoted) {
        qsizetype n = out.size();
        while (n > keep && (out[n - 1] == u' ' || out[n - 1] == u'\t'))
            --n;
        out.truncate(n);
    }
    return out;
}

qsizetype bodyStart(const QByteArray &d)
{
    return d.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Where key's line is in group, where a new line for it would go, and whether
// the group is there at all.
struct Found {
    bool group = false;
    Line keyLine;
    bool key = false;
    qsizetype insertAt = -1;
};

Found find(const QByteArray &d, QStringView group, QStringView key)
{
    Found f;
    bool inGroup = false;
    for (qsizetype pos = bodyStart(d); pos < d.size();) {
        const Line l = lineAt(d, pos);
        pos = l.next;
        if (l.cut == l.begin)
            continue; // blank or comment
        if (d[l.begin] == '[') {
            const QByteArray inner = d.mid(l.begin + 1, l.cut - l.begin - 1);
            const qsizetype close = inner.indexOf(']');
            inGroup = unescapedKey(trimmed(close < 0 ? inner : inner.left(close))) == group;
            if (inGroup) {
                f.group = true;
                f.insertAt = l.next;
            }
            continue;
        }
        if (!inGroup)
            continue;
        f.insertAt = l.next;
        if (l.equals >= 0 && unescapedKey(trimmed(d.mid(l.begin, l.equals - l.begin))) == key) {
            f.key = true;
            f.keyLine = l;
        }
    }
    return f;
}

} // namespace

bool isText(const QByteArray &content)
{
    if (content.contains('\0'))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8(content);
    return !utf8.hasError();
}

std::optional<QString> value(const QByteArray &content, QStringView group, QStringView key)
{
    const Found f = find(content, group, key);
    if (!f.key)
        return std::nullopt;
    const Line &l = f.keyLine;
    return unescapedValue(content.mid(l.equals + 1, l.cut - l.equals - 1));
}

QByteArray escaped(const QString &value)
{
    QByteArray r;
    bool quotes = false;
    bool escapeHexNext = false; // after \0 or \xNN a hex digit would run on into it
    const auto hexEscape = [&r, &escapeHexNext](char16_t u) {
        r += "\\x" + QByteArray::number(u, 16);
        escapeHexNext = true;
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        if (u == ';' || u == ',' || u == '=')
            quotes = true;
        if (escapeHexNext && isHex(u)) {
            hexEscape(u);
            continue;
        }
        escapeHexNext = false;
        switch (u) {
        case 0: r += "\\0"; escapeHexNext = true; break;
        case '\a': r += "\\a"; break;
        case '\b': r += "\\b"; break;
        case '\f': r += "\\f"; break;
        case '\n': r += "\\n"; break;
        case '\r': r += "\\r"; break;
        case '\t': r += "\\t"; break;
        case '\v': r += "\\v"; break;
        case '"': r += "\\\""; break;
        case '\\': r += "\\\\"; break;
        default:
            if (u <= 0x1F) {
                hexEscape(u);
            } else if (QChar::isHighSurrogate(u) && i + 1 < value.size() && value[i + 1].isLowSurrogate()) {
                r += value.mid(i, 2).toUtf8();
                ++i;
            } else if (QChar::isSurrogate(u)) {
                hexEscape(u); // no UTF-8 for half a pair; the escape keeps it exact
            } else {
                r += value.mid(i, 1).toUtf8();
            }
        }
    }
    if (quotes || r.startsWith(' ') || r.endsWith(' '))
        r = '"' + r + '"';
    return r;
}

QByteArray withValue(const QByteArray &content, QStringView group, QStringView key, const QString &value)
{
    const QByteArray eol = content.contains("\r\n") ? "\r\n" : "\n";
    const QByteArray line = key.toUtf8() + '=' + escaped(value);
    const Found f = find(content, group, key);
    QByteArray out = content;
    if (f.key)
        return out.replace(f.keyLine.begin, f.keyLine.cut - f.keyLine.begin, line);
    if (f.group) {
        QByteArray insert = line + eol;
        if (f.insertAt == content.size() && !content.isEmpty() && !content.endsWith('\n') && !content.endsWith('\r'))
            insert.prepend(eol);
        return out.insert(f.insertAt, insert);
    }
    if (out.size() > bodyStart(out)) {
        if (!out.endsWith('\n') && !out.endsWith('\r'))
            out += eol;
        out += eol;
    }
    return out + '[' + group.toUtf8() + ']' + eol + line + eol;
}

} // namespace inifile
