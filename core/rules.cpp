/*
 * Chooses a decimal place's multiplier, cuts or rounds by it, and converts amounts by a rate,
 * keeping no state between calls.
 */
#include "core/rules.h"

#include "core/numtext.h"

#include <QtGlobal>

#include <cmath>

namespace rules {
namespace {
constexpr const char *kMultipliers[] = {"1", "10", "100", "1000", "10000"};
}

QString multiplierText(int place)
{
    return QString::fromLatin1(kMultipliers[qBound(firstPlace, place, lastPlace) - firstPlace]);
}

std::optional<int> placeOf(double multiplier)
{
    // The comparison is exact: 100 gives place 3, while 50 gives nothing.
    for (int place = firstPlace; place <= lastPlace; ++place)
        if (multiplier == std::pow(10.0, place - firstPlace))
            return place;
    return std::nullopt;
}

double roundAt(double x, double multiplier, Rounding how)
{
    const double half = how == Rounding::Round ? 0.5 : 0.0;
    // Floor moves negatives away from zero: -1.25 at multiplier 10 cuts to -1.3 and rounds to
    // -1.2.
    const double v = std::floor(x * multiplier + half) / multiplier;
    // A multiplier of 0 also returns x, since 0 / 0 is not finite.
    return std::isfinite(v) ? v : x;
}

std::optional<double> convert(double amount, std::optional<double> rate, Direction direction)
{
    if (!rate)
        return std::nullopt;
    if (direction == Direction::YenToUnit && *rate == 0)
        return std::nullopt;
    const double result = direction == Direction::YenToUnit ? amount / *rate : amount * *rate;
    if (!std::isfinite(result))
        return std::nullopt;
    return result;
}

} // namespace rules
