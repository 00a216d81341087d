#pragma once

#include <cmath>
#include <cstdint>

/** Truncates a sample toward zero onto the lo-fi stage's amplitude grid of
    2^-24: quiet samples (below 0.5) lose their finest bits, louder ones are
    already on the grid. */
inline float quantiseToLoFiGrid (float x)
{
    // The same result, bit for bit, as x - fmod (x, 2^-24), without the costly
    // fmod: scaling by a power of two and truncating are exact. Adding 0 turns
    // -0 into +0, as the subtraction does.
    constexpr float gridsPerUnit = 16777216.0f; // 2^24
    if (! (std::abs (x) < 0.5f))
        return x;
    return std::trunc (x * gridsPerUnit) / gridsPerUnit + 0.0f;
}

/** Sample-and-hold rate reducer for one channel.

    The time of each sample is measured in periods of the target rate; the first
    sample of each period is held for the rest of it. The sample counter starts
    again about once a second, and while the period index is 0 (right after that
    wrap or a retarget) every sample passes unheld. The arithmetic, including
    the time rounded to single precision, decides which samples are held: a
    change to it changes the stage's sound.
*/
class SampleReducer
{
public:
    void prepare (double newSampleRate)
    {
        sampleRate = newSampleRate;
        samplePeriod = 1.0 / newSampleRate;
    }

    /** Restarts the pattern when the rate really changes; the processor calls
        this every block, so an unchanged rate must leave the pattern running. */
    void setTargetRate (double rate)
    {
        if (rate == targetRate)
            return;

        targetRate = rate;
        sampleCounter = 0;
        lastIndex = 0;
        heldSample = 0.0f;
    }

    float processSample (float x)
    {
        if (sampleRate == targetRate)
            return x;

        const auto time = static_cast<float> (static_cast<double> (sampleCounter) * samplePeriod);
        const auto periodIndex = static_cast<std::int32_t> (targetRate * static_cast<double> (time));

        // Period 0 wraps round to the largest unsigned value, so all of its
        // samples pass; later periods take only their first sample.
        auto result = heldSample;
        if (static_cast<std::uint32_t> (periodIndex) - 1u >= lastIndex)
        {
            heldSample = x;
            lastIndex = static_cast<std::uint32_t> (periodIndex);
            result = x;
        }

        if (++sampleCounter > static_cast<std::uint32_t> (sampleRate))
        {
            sampleCounter = 0;
            lastIndex = 0;
        }

        return result;
    }

private:
    double sampleRate = 48000.0;
    double samplePeriod = 1.0 / 48000.0;
    double targetRate = 48000.0;
    std::uint32_t sampleCounter = 0;
    std::uint32_t lastIndex = 0;
    float heldSample = 0.0f;
};
