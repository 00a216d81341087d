// How far the made-up signal stands above its input, right now: the fast
// release of the make-up gain acts on it alone.

#include "processor/ShortTermExcess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int stretch = 32;
constexpr double twoPi = 6.283185307179586;

/** Feeds `seconds` of the two signals in stretches; the answers of the last `lastSeconds`. */
std::vector<std::optional<float>> answers (ShortTermExcess& excess, const std::function<double (long)>& input,
                                           const std::function<double (long)>& signal, long& index, double seconds,
                                           double lastSeconds)
{
    std::vector<std::optional<float>> result;
    const auto end = index + (long) (seconds * sampleRate);
    const auto keepFrom = end - (long) (lastSeconds * sampleRate);
    for (; index < end; index += stretch)
    {
        double inputSum = 0.0, signalSum = 0.0;
        for (long i = index; i < index + stretch; ++i)
        {
            inputSum += input (i) * input (i);
            signalSum += signal (i) * signal (i);
        }
        auto excessDb = 0.0f;
        const auto tells = excess.add (inputSum / stretch, signalSum / stretch, stretch, excessDb);
        if (index >= keepFrom)
            result.push_back (tells ? std::optional<float> (excessDb) : std::nullopt);
    }
    return result;
}

std::function<double (long)> sine (double frequency, double amplitude)
{
    return [=] (long i) { return amplitude * std::sin (twoPi * frequency * (double) i / sampleRate); };
}
} // namespace

TEST (ShortTermExcess, readsASteadySignalsLevelAboveItsInputAndNothingWhileTheInputSetsInFallsOrIsSilent)
{
    ShortTermExcess excess;
    excess.prepare (sampleRate);
    long index = 0;

    // Setting in from silence: no answer while the last 25 ms are mostly silence.
    for (const auto& answer : answers (excess, sine (1000.0, 0.1), sine (1000.0, 0.2), index, 0.005, 0.005))
        EXPECT_FALSE (answer.has_value());
    for (const auto& answer : answers (excess, sine (1000.0, 0.1), sine (1000.0, 0.2), index, 0.2, 0.1))
    {
        ASSERT_TRUE (answer.has_value());
        EXPECT_NEAR (*answer, 6.02f, 0.1f);
    }

    // Falling 30 dB: nothing while the fall is under way, then the new level.
    const auto quieter = std::pow (10.0, -30.0 / 20.0);
    for (const auto& answer : answers (excess, sine (1000.0, 0.1 * quieter), sine (1000.0, 0.2 * quieter), index, 0.02, 0.02))
        EXPECT_FALSE (answer.has_value());
    for (const auto& answer : answers (excess, sine (1000.0, 0.1 * quieter), sine (1000.0, 0.2 * quieter), index, 0.2, 0.1))
    {
        ASSERT_TRUE (answer.has_value());
        EXPECT_NEAR (*answer, 6.02f, 0.1f);
    }

    // A silent input, whatever the signal still holds.
    const auto silence = [] (long) { return 0.0; };
    for (const auto& answer : answers (excess, silence, sine (1000.0, 0.01), index, 0.2, 0.2))
        EXPECT_FALSE (answer.has_value());
}

TEST (ShortTermExcess, theSquareWaveOfALowSineNeverReadsMoreThanAboutOneDecibelAboveIt)
{
    // What a saturating Type makes of a bass note: the square wave's level
    // is steady while the sine's short-term level ripples with its waveform
    // (by several dB at 20 Hz over 5 ms); the make-up releases only what
    // stands more than 1 dB above the input.
    for (const auto frequency : { 20.0, 30.0, 45.0, 80.0 })
    {
        ShortTermExcess excess;
        excess.prepare (sampleRate);
        long index = 0;
        const auto input = sine (frequency, 0.5);
        const auto square = [=] (long i) { return std::sin (twoPi * frequency * (double) i / sampleRate) >= 0.0 ? 0.5 / std::sqrt (2.0) : -0.5 / std::sqrt (2.0); };

        for (const auto& answer : answers (excess, input, square, index, 1.0, 0.5))
        {
            if (answer.has_value())
            {
                EXPECT_LT (*answer, 1.1f) << frequency << " Hz";
            }
        }
    }
}
