#pragma once

#include <QString>

#include <optional>

// The calculator's rules that are not about writing numbers as text.
namespace rules {

// The rate is yen per unit, from 0 up to this ceiling.
inline constexpr double rateCeiling = 320;
// The rate slider counts hundredths of a yen.
inline constexpr int sliderScale = 100;
inline constexpr int sliderMaximum = int(rateCeiling) * sliderScale;

// Cut and round work at decimal place 1 ... 5, stored as the multiplier 10^(place-1).
inline constexpr int firstPlace = 1;
inline constexpr int lastPlace = 5;
// The stored multiplier text of a place (clamped into 1 ... 5).
QString multiplierText(int place);
// The place of a multiplier value; nothing for a value that is none of the five.
std::optional<int> placeOf(double multiplier);

enum class Rounding { Cut, Round };
// (integer part of (x * m [+ 0.5])) / m, towards minus infinity; where that
// overflows, x itself.
double roundAt(double x, double multiplier, Rounding how);

enum class Direction { YenToUnit, UnitToYen };
// The conversion and its guard: amount ÷ rate (yen to the unit) or amount ×
// rate (the unit to yen); nothing where no result can be given (no rate, a
// rate of 0 to divide by, a result too large for a double).
std::optional<double> convert(double amount, std::optional<double> rate, Direction direction);

} // namespace rules
