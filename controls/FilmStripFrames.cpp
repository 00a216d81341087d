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

/** A value has a position in its range unless it is not a number or the range has no length. */
bool hasPosition (double value, double lo, double hi) noexcept
{
    return ! std::isnan (value) && hi - lo != 0.0 && ! std::isnan (hi - lo);
}

/** ceil(p x steps) for the value's linear position p in [lo, hi]. */
int roundedUpStep (double value, double lo, double hi, int steps) noexcept
{
    return truncateToInt (std::ceil ((value - lo) / (hi - lo) * steps));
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
    return hasPosition (value, lo, hi) ? roundedUpStep (value, lo, hi, steps) : 0;
}

int bipolarKnobFrame (double value, double lo, double hi, int steps) noexcept
{
    if (! hasPosition (value, lo, hi))
        return 0;
    const int half = steps / 2;
    const int c = roundedUpStep (value, lo, hi, steps);
    return c <= half ? half - c : c;
}
} // namespace FilmStripFrames
