#pragma once

#include <algorithm>
#include <cmath>

/** The mean square of a signal over about the last `timeConstant` seconds: a
    one-pole average, fed one stretch of samples at a time with that stretch's
    mean square. The first stretch after a reset is taken as it is, so a
    follower that starts on a signal starts at its level.
*/
class LevelFollower
{
public:
    void prepare (double sampleRate, double timeConstantSeconds) noexcept
    {
        samplesPerTimeConstant = std::max (1.0, sampleRate * timeConstantSeconds);
        lastLength = 0;
        reset();
    }

    void reset() noexcept
    {
        meanSquare = 0.0;
        primed = false;
    }

    void add (double stretchMeanSquare, int numSamples) noexcept
    {
        if (! primed)
        {
            meanSquare = stretchMeanSquare;
            primed = numSamples > 0;
            return;
        }

        if (numSamples != lastLength)
        {
            lastLength = numSamples;
            keep = std::exp (-(double) numSamples / samplesPerTimeConstant);
        }
        meanSquare = stretchMeanSquare + keep * (meanSquare - stretchMeanSquare);
    }

    double getMeanSquare() const noexcept { return meanSquare; }

private:
    double samplesPerTimeConstant = 1.0;
    double meanSquare = 0.0;
    double keep = 0.0;
    int lastLength = 0;
    bool primed = false;
};
