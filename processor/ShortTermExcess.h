#pragma once

#include "processor/LevelFollower.h"

#include <vector>

/** How far a signal stands above the input it was made from, right now: the
    fast side of the automatic make-up gain. Fed one stretch of samples at a
    time with the stretch's mean square of each.

    Two measures of level, and the smaller excess of the two counts:
    - one-pole averages over about 5 ms: fast, but a low note's waveform
      makes the short-term level of a sine and of the square wave a
      saturating Type turns it into ripple against each other;
    - plain averages over the last 25 ms, whole half periods down to 20 Hz,
      where that ripple all but cancels: steady, but slower to follow.
    After the input falls, the comparison needs the 25 ms to hold the new
    level alone before it tells anything about it.

    Stretches whose input is silent, falling away (10 dB below its short-term
    level) or setting in (the last 25 ms holding less than a quarter of it)
    give no answer: what a chain lets out then, its filters' and networks'
    tails or their start from rest, says nothing about its gain. Sized by prepare(); add() never allocates.
*/
class ShortTermExcess
{
public:
    /** Allocates. */
    void prepare (double sampleRate);
    void reset() noexcept;

    /** After a fault: forgets everything when it holds values that are not finite. */
    void discardNonFiniteState() noexcept;

    /** One stretch; returns true and sets excessDb (in dB, the signal's level
        minus the input's) when the stretch can tell. */
    bool add (double inputMeanSquare, double signalMeanSquare, int numSamples, float& excessDb) noexcept;

private:
    struct Energy
    {
        double input = 0.0, signal = 0.0; // sums of squares
        int numSamples = 0;
    };

    static constexpr int binLength = 32;

    LevelFollower inputLevel, signalLevel;
    // The last 25 ms in bins of binLength samples, oldest overwritten first,
    // and the bin being filled; silence before the first samples.
    std::vector<Energy> bins { 1 };
    size_t nextBin = 0;
    Energy filling;
};
