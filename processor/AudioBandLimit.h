#pragma once

#include <algorithm>

/** The fixed low-passes only remove content above the audio band. Where their
    cutoff is not below half the rate there is none to remove, and the designs
    need a cutoff under half the rate: they sit at 49 % of the rate there (for
    20 kHz, from about 40.8 kHz down). */
inline double lowPassCutoffBelowHalfTheRate (double cutoffHz, double sampleRate) noexcept
{
    constexpr double highestLowPassFraction = 0.49;
    return std::min (cutoffHz, sampleRate * highestLowPassFraction);
}
