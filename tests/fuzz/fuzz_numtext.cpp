// Properties of the number text, checked on every input.
#include "core/entry.h"
#include "core/numtext.h"

#include <QRegularExpression>
#include <QString>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace {

// Turns the fuzzer's bytes into text twice, as UTF-8 and as Latin-1, and with enough bytes also
// into a raw double. Text is held against a grammar and strtod, while a double is formatted and
// read back. A mismatch prints the property and aborts, which the fuzzer records as a crash.
[[noreturn]] void broken(const char *what, const QString &text)
{
    std::fprintf(stderr, "property broken: %s: \"%s\"\n", what, text.toUtf8().constData());
    std::abort();
}

// Rounds by way of decimal text. %e puts one digit before the point, so 15 digits need a precision
// of 14.
double roundedTo(double x, int digits)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
    return std::strtod(buf, nullptr);
}

void checkText(const QString &text)
{
    static const QRegularExpression grammar(
        QStringLiteral(R"(\A *[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)? *\z)"));
    const auto value = numtext::toNumber(text);
    if (numtext::isNumeric(text) != value.has_value())
        broken("numeric test and conversion disagree", text);
    const bool grammatical = grammar.match(text).hasMatch();
    if (value && !grammatical)
        broken("conversion took text outside the grammar", text);
    if (grammatical) {
        // The grammar admits ASCII only, so the Latin-1 conversion loses nothing here.
        QByteArray plain = text.trimmed().toLatin1();
        if (plain.startsWith('+'))
            plain.remove(0, 1);
        const double reference = std::strtod(plain.constData(), nullptr);
        // A refusal is accepted only on overflow: 1e999 makes strtod return infinity, and there a
        // value would be the error.
        if (!value && std::isfinite(reference))
            broken("conversion refused a finite number", text);
        if (value && *value != reference && !(std::isinf(reference)))
            broken("conversion differs from strtod", text);
        if (value && std::isinf(reference))
            broken("conversion took an overflow", text);
    }
    // The paste reading: a number stays itself, and a text read once reads the same again.
    for (const auto &[decimal, group] : {std::pair{u".", u","}, std::pair{u",", u"."}}) {
        const QString unit = QStringLiteral("ドル");
        const QString read = entry::pastedText(text, unit, decimal, group);
        if (value && read != text.trimmed())
            broken("paste reading changed a number", text);
        if (entry::pastedText(read, unit, decimal, group) != read)
            broken("paste reading is not stable", text);
    }
    if (value) {
        const auto r = numtext::roundInt16(*value);
        // In the default rounding mode ties go to the even neighbour: -32768.5 becomes -32768 and
        // fits, while 32767.5 becomes 32768 and must give no result.
        const double n = std::nearbyint(*value);
        if (r.has_value() != (n >= -32768 && n <= 32767))
            broken("16-bit rounding range", text);
        if (r && *r != n)
            broken("16-bit rounding value", text);
    }
}

void checkValue(double x)
{
    const auto r = numtext::roundInt16(x);
    if (r && (*r < -32768 || *r > 32767 || !std::isfinite(x) || std::nearbyint(x) != *r))
        broken("16-bit rounding outside its range", QString::number(x, 'g', 17));
    if (!std::isfinite(x)) {
        if (r)
            broken("16-bit rounding of a non-finite value", QString());
        return;
    }
    const QString general = numtext::generalText(x);
    const auto back = numtext::toNumber(general);
    if (!back)
        broken("general text is not numeric", general);
    double expected = roundedTo(x, 15);
    // Rounding the largest double to 15 digits gives 1.79769313486232e308, which overflows on
    // reading. The expected text value is then the largest 15-digit one below the limit, with the
    // sign of x.
    if (std::isinf(expected))
        expected = std::copysign(1.79769313486231e308, x);
    if (*back != expected && !(expected == 0 && *back == 0))
        broken("general text does not read back", general);

    const float f = float(x);
    // A finite double such as 1e300 becomes infinite as a float, so the single text is not checked
    // for it.
    if (std::isfinite(f)) {
        const QString single = numtext::singleText(f);
        const auto sb = numtext::toNumber(single);
        if (!sb)
            broken("single text is not numeric", single);
        const double se = roundedTo(double(f), 7);
        if (std::isfinite(se) && float(*sb) != float(se) && !(se == 0 && *sb == 0))
            broken("single text does not read back", single);
    }

    // Requires comma groups of three and exactly two decimals: -1,234.50 passes, 1234.50 does not.
    static const QRegularExpression standard(QStringLiteral(R"(\A-?[0-9]{1,3}(,[0-9]{3})*\.[0-9]{2}\z)"));
    const QString s = numtext::standardFormat(x);
    if (!standard.match(s).hasMatch())
        broken("standard format", s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // strtod and snprintf follow LC_NUMERIC. Under a locale with a decimal comma, strtod would
    // stop at the point in 1.5 and return 1 as the reference.
    std::setlocale(LC_NUMERIC, "C");
    checkText(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    checkText(QString::fromLatin1(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (size >= sizeof(double)) {
        double x;
        // Copying the bytes avoids an unaligned read and lets NaN and infinities through to
        // checkValue.
        std::memcpy(&x, data, sizeof x);
        checkValue(x);
    }
    return 0;
}
