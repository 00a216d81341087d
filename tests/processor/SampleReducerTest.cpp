/*
 * Checks SampleReducer, a per-sample hold that imitates a lower target rate, and
 * quantiseToLoFiGrid, which truncates a float toward zero onto multiples of 2^-24. prepare sets
 * the host rate and setTargetRate the target; processSample then takes one sample at a time. The
 * tests feed ramps whose values name their own index and compare the output with modelReduction, a
 * plain restatement of the hold rule. Further tests pin exact hold positions at 2 kHz, the repeat
 * count near full rate, how a new target restarts the pattern, pass-through at equal rates, and
 * the grid function bit for bit across the float range.
 */
#include "processor/SampleReducer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <vector>

namespace
{
/** A ramp of distinct, exactly representable values, so that every output
    sample tells which input sample it came from. */
std::vector<float> rampOfLength (std::size_t length)
{
    std::vector<float> ramp (length);
    for (std::size_t i = 0; i < length; ++i)
        ramp[i] = static_cast<float> (i + 1);
    return ramp;
}

// The reducer is taken by reference, so its counter and held sample carry on from one call to the
// next; the retargeting test relies on this when it feeds head and tail separately.
std::vector<float> reduce (SampleReducer& reducer, const std::vector<float>& input)
{
    std::vector<float> output;
    output.reserve (input.size());
    for (auto x : input)
        output.push_back (reducer.processSample (x));
    return output;
}

/** The hold rule stated plainly: the counter runs from 0 to floor(fs) and
    starts again; each counter value falls in a target-rate period (its time
    rounded to single precision, as the reducer does); period 0 passes every
    sample, any later period outputs its first sample throughout. */
std::vector<float> modelReduction (double sampleRate, double targetRate, const std::vector<float>& input)
{
    // The counter takes the values 0 through floor(fs), so a cycle is 48001 samples at 48000 Hz
    // and 44101 samples at 44100.6 Hz.
    const auto cycleLength = static_cast<std::int64_t> (std::floor (sampleRate)) + 1;
    std::vector<float> output (input.size());
    std::int64_t previousPeriod = -1;
    float held = 0.0f;

    for (std::size_t n = 0; n < input.size(); ++n)
    {
        const auto counter = static_cast<std::int64_t> (n) % cycleLength;
        // Time is formed in double and then rounded to float; that rounding is what moves some
        // period boundaries by one sample.
        const auto time = static_cast<float> (static_cast<double> (counter) * (1.0 / sampleRate));
        // The period is trunc(target × time); at a 2 kHz target and 48 kHz, counter 30 gives 2000
        // × 0.000625 = 1.25, which is period 1.
        const auto period = static_cast<std::int64_t> (std::trunc (targetRate * static_cast<double> (time)));

        // A new hold starts on a counter wrap, in period 0, and whenever the period changes;
        // otherwise held keeps the first sample of its period.
        if (counter == 0 || period == 0 || period != previousPeriod)
            held = input[n];

        // Period 0 outputs the live input, so the first 1/target seconds of each cycle are never
        // held: 24 samples at 2 kHz and 48 kHz.
        output[n] = period == 0 ? input[n] : held;
        previousPeriod = period;
    }
    return output;
}

// Prepares for the host rate, then sets the target, the order every test here uses.
SampleReducer preparedReducer (double sampleRate, double targetRate)
{
    SampleReducer reducer;
    reducer.prepare (sampleRate);
    reducer.setTargetRate (targetRate);
    return reducer;
}

struct ReductionCase
{
    double sampleRate;
    double targetRate;
};

// GoogleTest finds this PrintTo by argument-dependent lookup and uses it to name a failing case by
// its rates instead of its raw bytes.
void PrintTo (const ReductionCase& c, std::ostream* stream)
{
    *stream << c.targetRate << " Hz at " << c.sampleRate << " Hz";
}

class SampleReducerPattern : public testing::TestWithParam<ReductionCase>
{
};
} // namespace

TEST_P (SampleReducerPattern, holdsTheFirstSampleOfEveryPeriodAndStartsAgainAfterFloorOfTheRatePlusOneSamples)
{
    const auto [sampleRate, targetRate] = GetParam();
    auto reducer = preparedReducer (sampleRate, targetRate);

    // Two and a half cycles: the wrap must restart the pattern identically.
    const auto input = rampOfLength (static_cast<std::size_t> (2.5 * sampleRate));
    const auto output = reduce (reducer, input);
    const auto expected = modelReduction (sampleRate, targetRate, input);

    // ASSERT stops at the first mismatch, so one shifted boundary does not flood the log with
    // every later sample.
    for (std::size_t n = 0; n < input.size(); ++n)
        ASSERT_EQ (output[n], expected[n]) << "at sample " << n;
}

// The cases span a deep reduction (2000 Hz), targets just under the host rate, middle targets, and
// a fractional host rate, 44100.6, whose cycle of floor(fs) + 1 = 44101 samples differs from fs
// itself.
INSTANTIATE_TEST_SUITE_P (LoFiSettings,
                          SampleReducerPattern,
                          testing::Values (ReductionCase { 48000.0, 2000.0 },
                                           ReductionCase { 48000.0, 47540.0 },
                                           ReductionCase { 48000.0, 13500.0 },
                                           ReductionCase { 44100.0, 43679.0 },
                                           ReductionCase { 44100.0, 23050.0 },
                                           ReductionCase { 44100.6, 2000.0 }));

TEST (SampleReducer, atLoFiFullAnd48kHzPassesTheFirst24SamplesThenHolds24SamplePeriods)
{
    auto reducer = preparedReducer (48000.0, 2000.0);
    // One full 48001-sample cycle plus 48 samples, enough for the first two periods after the
    // wrap.
    const auto input = rampOfLength (48001 + 48);
    const auto output = reduce (reducer, input);

    // A period at 2 kHz is 48000 / 2000 = 24 samples, so samples 0–23 are period 0 and pass live.
    for (int n = 0; n < 24; ++n)
        EXPECT_EQ (output[(std::size_t) n], input[(std::size_t) n]) << "period 0 passes unheld, sample " << n;
    // Samples 24–47 are period 1, and each repeats input[24], the first sample of that period.
    for (int n = 24; n < 48; ++n)
        EXPECT_EQ (output[(std::size_t) n], input[24]) << "sample " << n;
    for (int n = 48; n < 72; ++n)
        EXPECT_EQ (output[(std::size_t) n], input[48]) << "sample " << n;

    // The time of sample 120 rounds just below 5 periods in single precision,
    // so period 4 holds one sample longer and period 5 starts at 121.
    EXPECT_EQ (output[120], input[96]);
    for (int n = 121; n < 144; ++n)
        EXPECT_EQ (output[(std::size_t) n], input[121]) << "sample " << n;

    // Counter 48000 opens period 2000 on its own; then the counter wraps and
    // period 0 passes unheld again.
    EXPECT_EQ (output[48000], input[48000]);
    for (int n = 48001; n < 48001 + 24; ++n)
        EXPECT_EQ (output[(std::size_t) n], input[(std::size_t) n]) << "sample " << n;
    // Sample 48001 + 24 is counter 24, the first sample of period 1, so it passes as itself and is
    // then held for the sample after it.
    EXPECT_EQ (output[48001 + 24], input[48001 + 24]);
    EXPECT_EQ (output[48001 + 25], input[48001 + 24]);
}

TEST (SampleReducer, atLoFiAlmostOffAboutOneSampleIn105RepeatsItsPredecessor)
{
    auto reducer = preparedReducer (48000.0, 47540.0);
    const auto input = rampOfLength (48001);
    const auto output = reduce (reducer, input);

    // The ramp never repeats, so each output equal to its predecessor marks a held sample.
    // Counters 0 and 1 fall in period 0, and periods 1–47540 share the remaining 47999 samples, so
    // about 459 are held against 48001 / 105 ≈ 457.
    int repeats = 0;
    for (std::size_t n = 1; n < output.size(); ++n)
        if (output[n] == output[n - 1])
            ++repeats;

    // 48001 samples carry 47540 periods plus period 0.
    EXPECT_NEAR (repeats, 48001 / 105, 5);
}

TEST (SampleReducer, changingTheTargetRestartsThePatternWhileRepeatingItChangesNothing)
{
    const auto input = rampOfLength (500);
    // Splitting at sample 130 leaves the reducer inside period 5 (130 × 2000 / 48000 ≈ 5.4) when
    // the target is set again.
    const std::vector<float> head (input.begin(), input.begin() + 130);
    const std::vector<float> tail (input.begin() + 130, input.end());

    auto untouched = preparedReducer (48000.0, 2000.0);
    auto repeated = preparedReducer (48000.0, 2000.0);
    auto retargeted = preparedReducer (48000.0, 2000.0);
    reduce (untouched, head);
    reduce (repeated, head);
    reduce (retargeted, head);

    // Setting the same target must leave the counter and held sample alone, while a new target
    // must give exactly what a reducer freshly prepared for that target gives.
    repeated.setTargetRate (2000.0);
    retargeted.setTargetRate (3000.0);
    auto fresh = preparedReducer (48000.0, 3000.0);

    EXPECT_EQ (reduce (repeated, tail), reduce (untouched, tail));
    EXPECT_EQ (reduce (retargeted, tail), reduce (fresh, tail));
}

TEST (SampleReducer, passesEverySampleUnchangedWhenTheTargetEqualsTheSampleRate)
{
    // The fixed seed makes the run reproducible, and 50000 samples carry past one counter wrap at
    // 44101.
    std::mt19937 random (7);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> noise (50000);
    for (auto& x : noise)
        x = uniform (random);

    // An unprepared reducer, one whose target equals the host rate, and one returned to full rate
    // after holding at 2 kHz must all pass every sample unchanged.
    SampleReducer unprepared;
    auto equalRates = preparedReducer (44100.0, 44100.0);
    auto backToFullRate = preparedReducer (44100.0, 2000.0);
    reduce (backToFullRate, noise);
    backToFullRate.setTargetRate (44100.0);

    EXPECT_EQ (reduce (unprepared, noise), noise);
    EXPECT_EQ (reduce (equalRates, noise), noise);
    EXPECT_EQ (reduce (backToFullRate, noise), noise);
}

TEST (LoFiGrid, truncatesTowardZeroOntoMultiplesOfTwoToTheMinus24)
{
    constexpr double step = 1.0 / 16777216.0;
    const auto towardZeroOnGrid = [] (float x) { return static_cast<float> (std::trunc (x / step) * step); };

    // One step is about 5.96e-8. So 1.5e-7 is about 2.5 steps and truncates to 2, its negative
    // truncates toward zero to −2, and 5e-8 is under one step and gives 0.
    EXPECT_EQ (quantiseToLoFiGrid (1.5e-7f), static_cast<float> (2 * step));
    EXPECT_EQ (quantiseToLoFiGrid (-1.5e-7f), static_cast<float> (-2 * step));
    EXPECT_EQ (quantiseToLoFiGrid (5.0e-8f), 0.0f);

    // Below 0.5 a float can carry bits finer than 2^-24, so these values get cut; 0.49999997 is
    // the float just under 0.5.
    for (auto x : { 0.3f, -0.3f, 0.1234567f, -0.0009876f, 0.49999997f, 3.0f * (float) step })
        EXPECT_EQ (quantiseToLoFiGrid (x), towardZeroOnGrid (x)) << "x = " << x;

    // From 0.5 up every float is already a multiple of the grid step.
    for (auto x : { 0.5f, 0.75000006f, -0.99999994f, 1.0f, 3.7f, -12.25f })
        EXPECT_EQ (quantiseToLoFiGrid (x), x) << "x = " << x;
}

TEST (LoFiGrid, matchesSubtractingTheRemainderBitForBitAcrossAllFloatMagnitudes)
{
    // The reference is the plain definition, x - fmod (x, 2^-24); the sign of
    // zero counts too, so compare bit patterns.
    const auto bitsOf = [] (float x)
    {
        std::uint32_t bits = 0;
        // memcpy reads the float's bit pattern without breaking the aliasing rules that a pointer
        // cast would break.
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    };

    // Stepping by 997 through every bit pattern below that of infinity, for both signs, samples
    // subnormals through the largest finite floats in about 2.15 million patterns per sign.
    for (std::uint64_t pattern = 0; pattern < 0x7f800000u; pattern += 997)
    {
        for (auto sign : { 0u, 0x80000000u })
        {
            const auto bits = (std::uint32_t) pattern | sign;
            float x = 0.0f;
            std::memcpy (&x, &bits, sizeof (x));
            // fmod is exact and keeps the sign of x, so the difference is x truncated toward zero
            // onto the grid; the function must match even the sign of each zero it produces.
            const auto expected = x - std::fmod (x, 1.0f / 16777216.0f);
            ASSERT_EQ (bitsOf (quantiseToLoFiGrid (x)), bitsOf (expected)) << "x = " << x;
        }
    }
}
