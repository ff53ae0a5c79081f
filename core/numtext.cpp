#include "core/numtext.h"

#include <charconv>
#include <cmath>
#include <string>

namespace numtext {
namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Strips U+0020 alone. A tab or a wide space stays and makes scan() fail; trimmedBlanks() is the
// wider form for pasted text.
QStringView trimmedSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

struct Scan {
    // Set only at the very end of scan(), so each early return means "not a number".
    bool ok = false;
    bool negative = false;
    std::string body;        // ASCII digits, point and exponent, sign stripped
    long long magnitude = 0; // decimal exponent of the first significant digit
    bool allZero = true;
};

// One grammar for the test and the conversion.
Scan scan(QStringView raw)
{
    Scan s;
    const QStringView t = trimmedSpaces(raw);
    qsizetype i = 0;
    // The sign stays out of body because from_chars takes no "+"; toNumber() puts a minus back at
    // the end.
    if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
        s.negative = t[i] == u'-';
        ++i;
    }
    long long intDigits = 0;
    long long leadingZeros = 0; // zeros before the first significant digit
    bool point = false;
    long long digits = 0;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            ++digits;
            if (!point)
                ++intDigits;
            // Zeros after the point count here too, which is what lets magnitude go below zero for
            // 0.005.
            if (s.allZero && c != u'0')
                s.allZero = false;
            else if (s.allZero)
                ++leadingZeros;
            s.body.push_back(char(c.unicode()));
        } else if (c == u'.' && !point) {
            point = true;
            s.body.push_back('.');
        } else {
            break;
        }
    }
    // Refuses an empty text, a lone sign and a lone point, while "5." and ".5" both pass.
    if (digits == 0)
        return s;
    long long exponent = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        bool expNegative = false;
        if (i < t.size() && (t[i] == u'+' || t[i] == u'-')) {
            expNegative = t[i] == u'-';
            ++i;
        }
        qsizetype expDigits = 0;
        std::string exp;
        for (; i < t.size() && isDigit(t[i]); ++i, ++expDigits) {
            exp.push_back(char(t[i].unicode()));
            // Stops growing at nine digits, so a very long exponent cannot overflow. The full
            // digits still go into body for the conversion.
            if (exponent < 100000000)
                exponent = exponent * 10 + (t[i].unicode() - u'0');
        }
        if (expDigits == 0)
            return s;
        if (expNegative)
            exponent = -exponent;
        s.body += expNegative ? "e-" : "e";
        s.body += exp;
    }
    // Anything left over, such as a second point or a space between digits, refuses the whole
    // text.
    if (i != t.size())
        return s;
    // "250" gives 3 - 0 - 1 = 2; "0.005" gives 1 - 3 - 1 = -3; "1.5e3" gives 1 - 0 - 1 + 3 = 3.
    s.magnitude = intDigits - leadingZeros - 1 + exponent;
    s.ok = true;
    return s;
}

// printf's %.NG, but never in the process locale: QApplication sets the C
// library's locale from the environment, and a decimal comma would follow.
QString printed(double value, int digits)
{
    // Both callers ask for at most 15 digits; with sign, point and exponent that stays well under
    // 40 characters, so the result code needs no check.
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    QString out = QString::fromLatin1(buf, r.ptr - buf);
    out.replace(QLatin1Char('e'), QLatin1Char('E'));
    return out;
}

} // namespace

std::optional<double> toNumber(QStringView text)
{
    const Scan s = scan(text);
    if (!s.ok)
        return std::nullopt;
    double value = 0;
    const char *first = s.body.data();
    const char *last = first + s.body.size();
    const auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
    // from_chars gives the same code at both ends of the range and leaves value alone, so the
    // magnitude decides: 1e-400 has -400 and becomes 0, 1e400 has 400 and is refused.
    if (ec == std::errc::result_out_of_range) {
        // Too small to hold is zero; too large is not a number we can use.
        if (s.allZero || s.magnitude < 0)
            value = 0;
        else
            return std::nullopt;
    } else if (ec != std::errc() || ptr != last) {
        return std::nullopt;
    }
    if (!std::isfinite(value))
        return std::nullopt;
    // "-0" comes out as negative zero, which still equals 0, so generalText() writes it without a
    // sign.
    return s.negative ? -value : value;
}

bool isNumeric(QStringView text)
{
    return toNumber(text).has_value();
}

QString generalText(double value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // Near the top of the range 15 digits round up past what a double holds;
    // write the largest 15-digit text that still reads back.
    if (std::fabs(value) > 1.79769313486231e308)
        return QLatin1String(value < 0 ? "-" : "") + QStringLiteral("1.79769313486231E+308");
    return printed(value, 15);
}

QString singleText(float value)
{
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    if (std::fabs(value) > 3.402823e38f)
        return QLatin1String(value < 0 ? "-" : "") + QStringLiteral("3.402823E+38");
    // Widening to double is exact, and seven digits hide the tail it brings out: 0.1f prints as
    // 0.1.
    return printed(double(value), 7);
}

QString standardFormat(double value)
{
    // A value that is not finite gives empty text here, where generalText() gives "0".
    if (!std::isfinite(value))
        return QString();
    const double magnitude = std::fabs(value);
    std::string s;
    // A value exactly halfway between two cents goes up, as money is rounded;
    // the printer alone would take the even cent (0.125 to 0.12).
    const double halfCents = magnitude * 200;
    // An odd whole number of half cents is a tie: 0.125 * 200 = 25. The fma term is zero only if
    // that product was exact, so a value merely near a tie is left to the printer. Below 9e15 a
    // double still holds every whole number, odd ones included.
    if (halfCents < 9e15 && std::fmod(halfCents, 2) == 1 && std::fma(magnitude, 200, -halfCents) == 0) {
        // For 25 half cents this is 25 / 2 + 1 = 13, giving 0.13.
        const auto cents = static_cast<unsigned long long>(halfCents) / 2 + 1;
        // Adding 100 and dropping the first digit keeps the leading zero: 5 cents become 105, then
        // "05".
        const std::string frac = std::to_string(100 + cents % 100).substr(1);
        s = std::to_string(cents / 100) + '.' + frac;
    } else {
        // The largest double has 309 digits before the point, so 400 characters hold it with two
        // decimals.
        char buf[400];
        const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, 2);
        s.assign(buf, r.ptr);
    }
    const auto point = s.find('.');
    const std::string whole = s.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // A comma goes before a digit when the digits left are a multiple of three: in "1000" that
        // is at i = 1, with three left.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped.push_back(',');
        grouped.push_back(whole[i]);
    }
    // No minus when the printed digits are all zero: -0.001 reads "0.00".
    const bool negative = value < 0 && s.find_first_not_of("0.") != std::string::npos;
    return QString::fromLatin1((negative ? "-" : "") + grouped + s.substr(point));
}

std::optional<std::int16_t> roundInt16(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    const double r = std::nearbyint(value);
    // Tested after rounding, so 32767.4 passes as 32767 while 32767.5 becomes 32768 and gives
    // nothing.
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return static_cast<std::int16_t>(r);
}

std::optional<std::int16_t> toInt16(QStringView text)
{
    const auto v = toNumber(text);
    if (!v)
        return std::nullopt;
    return roundInt16(*v);
}

} // namespace numtext
