#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// Every amount, rate and multiplier is held as text; these are the only
// rules used to read it, compute with it and write it back.
namespace numtext {

// True when the text (spaces around it ignored) is a finite number of the
// form [sign] digits [. digits] [E|e [sign] digits]; exactly what toNumber takes.
bool isNumeric(QStringView text);

// The value of a numeric text; nothing for any other text or an overflow.
std::optional<double> toNumber(QStringView text);

// 15 significant digits, no trailing zeros, exponent form (1E+15, 1E-05)
// for very large and very small magnitudes.
QString generalText(double value);

// As generalText, for a value held in single precision (7 digits).
QString singleText(float value);

// Thousands separators and exactly two decimals: 1,000.50.
QString standardFormat(double value);

// Nearest integer, halves to even; nothing outside -32768 ... 32767.
std::optional<std::int16_t> roundInt16(double value);

// Text to a 16-bit integer through toNumber and roundInt16.
std::optional<std::int16_t> toInt16(QStringView text);

} // namespace numtext
