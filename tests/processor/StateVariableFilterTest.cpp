/*
 * These tests check StateVariableFilter against the analog bell and low-shelf prototypes and
 * against its own update rules. The response tests feed in a unit impulse, take the DFT of 32768
 * output samples at chosen frequencies, and compare the result in dB with the prototype evaluated
 * through the bilinear frequency warp. The behaviour tests run two filters that reach the same
 * settings by different orders of prepare, setParameters and reset, and require bit-identical
 * output sequences. Each filter is used as prepare, then setParameters, then processSample per
 * channel and sample.
 */
#include "processor/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{
constexpr double pi = 3.141592653589793238;
// 1 << 15 is 32768 samples; the DFT truncates there.
constexpr int impulseLength = 1 << 15; // every tested response has decayed far below float resolution by then

using Shape = StateVariableFilter::Type;

// gainDb goes through gainFromDb to become the linear gain that setParameters takes; name labels
// the instance.
struct ResponseCase
{
    std::string name;
    Shape shape;
    double sampleRate;
    float cutoffHz;
    float q;
    double gainDb;
};

// googletest calls this to print a case, so failures show its name rather than raw bytes.
void PrintTo (const ResponseCase& c, std::ostream* stream) { *stream << c.name; }

// For example, 15 dB gives 10^0.75, about 5.623.
double gainFromDb (double db) { return std::pow (10.0, db / 20.0); }
double dbFromMagnitude (double magnitude) { return 20.0 * std::log10 (magnitude); }

std::vector<double> impulseResponseOf (const ResponseCase& c)
{
    StateVariableFilter filter (c.shape);
    filter.prepare (c.sampleRate, 1);
    filter.setParameters (c.cutoffHz, c.q, static_cast<float> (gainFromDb (c.gainDb)));

    std::vector<double> response (impulseLength);
    for (int n = 0; n < impulseLength; ++n)
        response[(std::size_t) n] = filter.processSample (0, n == 0 ? 1.0f : 0.0f);
    return response;
}

/** The measured response at one frequency: the DFT of the impulse response. */
double measuredMagnitude (const std::vector<double>& impulseResponse, double frequency, double sampleRate)
{
    // Radians per sample; 1000 Hz at 48000 gives about 0.1309.
    const auto omega = 2.0 * pi * frequency / sampleRate;
    std::complex<double> sum;
    for (std::size_t n = 0; n < impulseResponse.size(); ++n)
        sum += impulseResponse[n] * std::polar (1.0, -omega * static_cast<double> (n));
    return std::abs (sum);
}

/** The analog prototype, evaluated where the bilinear transform maps the
    digital frequency: s = j tan(pi f / fs) / g. */
double prototypeMagnitude (const ResponseCase& c, double frequency)
{
    const auto gain = gainFromDb (c.gainDb);
    // A is the square root of the linear gain, so 15 dB gives a gain of 5.623 and A of about
    // 2.371.
    const auto amplitude = std::sqrt (gain);
    const auto q = static_cast<double> (c.q);
    const auto warpedCutoff = std::tan (pi * c.cutoffHz / c.sampleRate);
    const auto warpedFrequency = std::tan (pi * frequency / c.sampleRate);

    if (c.shape == Shape::bell)
    {
        // s is normalised to the warped cutoff. At the cutoff s = j and the ratio is
        // (jA/q)/(j/(qA)) = A^2, the full gain; at DC the ratio is 1, and towards Nyquist tan
        // grows and the ratio tends to 1.
        const std::complex<double> s (0.0, warpedFrequency / warpedCutoff);
        return std::abs ((s * s + s * amplitude / q + 1.0) / (s * s + s / (q * amplitude) + 1.0));
    }

    // The shelf corner is moved by sqrt (A). At s = 0 the ratio is the gain, and for large s it is
    // 1. At the cutoff s = j sqrt (A), and the ratio's magnitude works out to A, which is half the
    // gain in dB.
    const std::complex<double> s (0.0, warpedFrequency / (warpedCutoff / std::sqrt (amplitude)));
    const auto k = 1.0 / q;
    return std::abs ((s * s + s * k * amplitude + gain) / (s * s + k * s + 1.0));
}

class StateVariableFilterResponse : public testing::TestWithParam<ResponseCase>
{
};

std::vector<float> filterOneChannel (StateVariableFilter& filter, int channel, const std::vector<float>& input)
{
    std::vector<float> output;
    for (auto x : input)
        output.push_back (filter.processSample (channel, x));
    return output;
}

// The same seed gives the same samples, so filters compared against each other get identical
// input.
std::vector<float> noise (std::size_t length, unsigned seed)
{
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> uniform (-1.0f, 1.0f);
    std::vector<float> samples (length);
    for (auto& x : samples)
        x = uniform (random);
    return samples;
}
} // namespace

TEST_P (StateVariableFilterResponse, matchesTheAnalogPrototypeAtEveryFrequency)
{
    const auto& c = GetParam();
    const auto impulseResponse = impulseResponseOf (c);

    const auto lowest = 10.0;
    const auto highest = 0.499 * c.sampleRate;
    constexpr int numFrequencies = 150;
    for (int i = 0; i < numFrequencies; ++i)
    {
        // Log-spaced: i = 0 gives 10 Hz and i = 149 gives 0.499 times the rate, for example 23952
        // Hz at 48 kHz.
        const auto frequency = lowest * std::pow (highest / lowest, i / (numFrequencies - 1.0));
        // 0.001 dB tolerance, so the truncated DFT and float arithmetic must track the prototype
        // closely over the whole band.
        EXPECT_NEAR (dbFromMagnitude (measuredMagnitude (impulseResponse, frequency, c.sampleRate)),
                     dbFromMagnitude (prototypeMagnitude (c, frequency)),
                     0.001)
            << "at " << frequency << " Hz";
    }
}

TEST_P (StateVariableFilterResponse, reachesItsGainWhereTheShapeSaysAndUnityAtTheFarEnd)
{
    const auto& c = GetParam();
    const auto impulseResponse = impulseResponseOf (c);
    const auto dbAt = [&] (double frequency) { return dbFromMagnitude (measuredMagnitude (impulseResponse, frequency, c.sampleRate)); };

    if (c.shape == Shape::bell)
    {
        // For a bell the gain sits at the centre and DC is left at 0 dB.
        EXPECT_NEAR (dbAt (c.cutoffHz), c.gainDb, 0.1) << "centre";
        EXPECT_NEAR (dbAt (0.0), 0.0, 0.01) << "DC";
    }
    else
    {
        // For a shelf DC carries the full gain and the cutoff carries half of it in dB, as the
        // prototype trace shows.
        EXPECT_NEAR (dbAt (0.0), c.gainDb, 0.01) << "DC";
        EXPECT_NEAR (dbAt (c.cutoffHz), c.gainDb / 2.0, 0.1) << "cutoff, halfway in dB";
    }
    // Half the rate gives omega = pi, where both prototypes tend to unity.
    EXPECT_NEAR (dbAt (c.sampleRate / 2.0), 0.0, 0.01) << "Nyquist";
}

// The lambda names each instance after its case, so the names must be valid identifiers.
INSTANTIATE_TEST_SUITE_P (EqualiserSettings,
                          StateVariableFilterResponse,
                          testing::Values (ResponseCase { "midBellBoost", Shape::bell, 48000.0, 1000.0f, 0.2f, 15.0 },
                                           ResponseCase { "midBellCut", Shape::bell, 44100.0, 1000.0f, 0.2f, -15.0 },
                                           ResponseCase { "lowShelfBoost", Shape::lowShelf, 48000.0, 160.0f, 0.3f, 15.0 },
                                           ResponseCase { "lowShelfCut", Shape::lowShelf, 48000.0, 160.0f, 0.3f, -15.0 },
                                           ResponseCase { "lowShelfHighCutoff", Shape::lowShelf, 44100.0, 600.0f, 0.3f, 6.0 },
                                           ResponseCase { "highBellCutAt44k", Shape::bell, 44100.0, 16000.0f, 0.3f, -15.0 },
                                           ResponseCase { "highBellCutAt48k", Shape::bell, 48000.0, 16000.0f, 0.3f, -15.0 },
                                           ResponseCase { "highBellBoostAt96k", Shape::bell, 96000.0, 5000.0f, 0.3f, 9.0 }),
                          [] (const auto& testInfo) { return testInfo.param.name; });

// With a gain of 1, A is 1 and the prototype numerators equal the denominators. ASSERT_FLOAT_EQ
// allows a few ULP of rounding, at every sample and every cutoff.
TEST (StateVariableFilter, atUnityGainPassesTheInputUnchangedWhateverTheCutoff)
{
    const auto input = noise (4096, 1);

    for (auto cutoff : { 20.0f, 160.0f, 1000.0f, 16000.0f })
    {
        StateVariableFilter shelf (Shape::lowShelf);
        StateVariableFilter bell (Shape::bell);
        shelf.prepare (48000.0, 1);
        bell.prepare (48000.0, 1);
        shelf.setParameters (cutoff, 0.3f, 1.0f);
        bell.setParameters (cutoff, 0.2f, 1.0f);

        const auto shelfOutput = filterOneChannel (shelf, 0, input);
        const auto bellOutput = filterOneChannel (bell, 0, input);
        for (std::size_t n = 0; n < input.size(); ++n)
        {
            ASSERT_FLOAT_EQ (shelfOutput[n], input[n]) << "cutoff " << cutoff << ", sample " << n;
            ASSERT_FLOAT_EQ (bellOutput[n], input[n]) << "cutoff " << cutoff << ", sample " << n;
        }
    }
}

TEST (StateVariableFilter, eachChannelKeepsItsOwnState)
{
    const auto left = noise (2048, 2);
    const auto right = noise (2048, 3);

    // All three filters are prepared for two channels; leftAlone sees only channel 0 and
    // rightAlone only channel 1.
    StateVariableFilter stereo (Shape::bell), leftAlone (Shape::bell), rightAlone (Shape::bell);
    for (auto* filter : { &stereo, &leftAlone, &rightAlone })
    {
        filter->prepare (48000.0, 2);
        filter->setParameters (1000.0f, 0.2f, 5.0f);
    }

    std::vector<float> stereoLeft, stereoRight;
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        stereoLeft.push_back (stereo.processSample (0, left[n]));
        stereoRight.push_back (stereo.processSample (1, right[n]));
    }

    // Exact equality with the interleaved run shows that samples on one channel leave the other
    // channel's output unchanged.
    EXPECT_EQ (stereoLeft, filterOneChannel (leftAlone, 0, left));
    EXPECT_EQ (stereoRight, filterOneChannel (rightAlone, 1, right));
}

TEST (StateVariableFilter, newSettingsKeepTheStateWhileResetClearsIt)
{
    const auto input = noise (1024, 4);
    // 300 samples of settling leave nonzero state before the comparison starts.
    const auto settle = noise (300, 5);

    StateVariableFilter setOnce (Shape::lowShelf), setEverySample (Shape::lowShelf);
    for (auto* filter : { &setOnce, &setEverySample })
    {
        filter->prepare (48000.0, 1);
        filter->setParameters (160.0f, 0.3f, 4.0f);
        filterOneChannel (*filter, 0, settle);
    }

    for (auto x : input)
    {
        // Repeating the same settings every sample must not disturb the state: outputs stay
        // bit-identical to the filter that was set once.
        setEverySample.setParameters (160.0f, 0.3f, 4.0f);
        EXPECT_EQ (setEverySample.processSample (0, x), setOnce.processSample (0, x));
    }

    StateVariableFilter fresh (Shape::lowShelf);
    fresh.prepare (48000.0, 1);
    fresh.setParameters (160.0f, 0.3f, 4.0f);
    // After reset, setOnce must match a newly prepared filter with the same settings exactly.
    setOnce.reset();
    EXPECT_EQ (filterOneChannel (setOnce, 0, input), filterOneChannel (fresh, 0, input));
}

TEST (StateVariableFilter, endsUpDesignedForItsLastSettingsWhicheverMovedBefore)
{
    struct Settings
    {
        float cutoffHz, gainLinear;
    };
    // Paths that move only the cutoff, only the gain, both, or come back to an
    // earlier cutoff, each ending on 800 Hz at a gain of 3.
    const std::vector<std::vector<Settings>> paths = {
        { { 100.0f, 3.0f }, { 400.0f, 3.0f }, { 800.0f, 3.0f } },
        { { 800.0f, 0.5f }, { 800.0f, 1.0f }, { 800.0f, 3.0f } },
        { { 800.0f, 3.0f }, { 200.0f, 0.7f }, { 800.0f, 3.0f } },
        { { 30000.0f, 3.0f }, { 800.0f, 3.0f } },
    };
    const auto input = noise (512, 8);

    for (auto shape : { Shape::lowShelf, Shape::bell })
    {
        for (const auto& path : paths)
        {
            StateVariableFilter moved (shape), setDirectly (shape);
            moved.prepare (48000.0, 1);
            setDirectly.prepare (48000.0, 1);
            for (const auto& settings : path)
                moved.setParameters (settings.cutoffHz, 0.3f, settings.gainLinear);
            setDirectly.setParameters (800.0f, 0.3f, 3.0f);

            // Exact equality means the output depends only on the last setParameters call, not on
            // the path. The 30000 Hz start lies above half the 48 kHz rate.
            EXPECT_EQ (filterOneChannel (moved, 0, input), filterOneChannel (setDirectly, 0, input));
        }
    }
}

TEST (StateVariableFilter, preparingAtANewRateRecomputesTheLastSettingsForIt)
{
    const auto input = noise (1024, 6);

    StateVariableFilter setBeforePreparing (Shape::bell), setAfterPreparing (Shape::bell);
    setBeforePreparing.prepare (48000.0, 1);
    setBeforePreparing.setParameters (16000.0f, 0.3f, 0.2f);
    // Preparing again at 44.1 kHz must redesign the stored 16 kHz settings for the new rate,
    // matching a filter set after its only prepare.
    setBeforePreparing.prepare (44100.0, 1);
    setAfterPreparing.prepare (44100.0, 1);
    setAfterPreparing.setParameters (16000.0f, 0.3f, 0.2f);

    EXPECT_EQ (filterOneChannel (setBeforePreparing, 0, input), filterOneChannel (setAfterPreparing, 0, input));
}

TEST (StateVariableFilter, aCutoffAtOrAboveHalfTheRateIsHeldJustBelowIt)
{
    // The 16 kHz bell at a 22.05 kHz host rate: the tangent would turn negative.
    constexpr double sampleRate = 22050.0;
    // 11025 Hz is exactly half the rate, and the other two cutoffs are above it.
    for (auto cutoff : { 11025.0f, 16000.0f, 30000.0f })
    {
        StateVariableFilter above (StateVariableFilter::Type::bell), held (StateVariableFilter::Type::bell);
        above.prepare (sampleRate, 1);
        held.prepare (sampleRate, 1);
        above.setParameters (cutoff, 0.3f, 0.178f);
        // The test requires clamping to exactly 0.49 times the rate, 10804.5 Hz, since outputs
        // must match bit for bit.
        held.setParameters ((float) (0.49 * sampleRate), 0.3f, 0.178f);

        for (int i = 0; i < 4096; ++i)
        {
            // The sign flips every sample under a slow sine envelope, so the energy sits near
            // Nyquist, close to the held cutoff.
            const auto x = (i % 2 == 0 ? 1.0f : -1.0f) * (float) std::sin (0.01 * i);
            const auto y = above.processSample (0, x);
            // Checked before the equality so that a non-finite output is reported on its own.
            ASSERT_TRUE (std::isfinite (y)) << cutoff;
            ASSERT_EQ (y, held.processSample (0, x)) << cutoff;
        }
    }
}
