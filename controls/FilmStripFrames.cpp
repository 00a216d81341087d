#include "controls/FilmStripFrames.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int intMax = std::numeric_limits<int>::max();

/** Truncates toward zero; NaN gives 0, anything beyond the int range is clamped first. */
int truncateToInt (double x) noexcept
{
    if (std::isnan (x))
        return 0;
    if (x >= static_cast<double> (intMax))
        return intMax;
    if (x <= static_cast<double> (std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int> (x);
}

/** ceil(p x steps) for the value's linear position p in [lo, hi]. */
int roundedUpStep (double value, double lo, double hi, int steps) noexcept
{
    const auto length = hi - lo;
    if (! (length != 0.0) || std::isnan (value))
        return 0;
    return truncateToInt (std::ceil ((value - lo) / length * steps));
}
} // namespace

namespace FilmStripFrames
{
int displayFrame (float value, int numFrames, int frameIndexCap) noexcept
{
    const float v = (0.0f > value || std::isnan (value)) ? 0.0f : value;
    const float product = v * static_cast<float> (numFrames);
    // (float) INT_MAX is 2^31: anything below it converts without overflow.
    const int frame = product >= static_cast<float> (intMax) ? intMax : static_cast<int> (product);
    return std::min ({ frame, numFrames - 1, frameIndexCap });
}

int singleEndedKnobFrame (double value, double lo, double hi, int steps) noexcept
{
    return roundedUpStep (value, lo, hi, steps);
}

int bipolarKnobFrame (double value, double lo, double hi, int steps) noexcept
{
    const int half = steps / 2;
    const int c = roundedUpStep (value, lo, hi, steps);
    if (std::isnan (value) || ! (hi - lo != 0.0))
        return 0;
    return c <= half ? half - c : c;
}
} // namespace FilmStripFrames
