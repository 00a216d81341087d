/*
 * Tests the built LV2 bundle through Lv2TestHost, as an LV2 host would see it: the bundle's
 * plug-in list and required features, the published parameters against the hand-written
 * expectedParameters table, audio in full and partial blocks, parameter changes sent as patch:Set
 * messages, and state save and restore. Each test gets a fresh host from the fixture, and tests
 * that run audio instantiate it first. runSineBlocks continues one sine across calls through the
 * fixture's position. host.run returns the messages the plug-in sent back as a map from parameter
 * URI to value.
 */
#include "ExpectedParameters.h"
#include "lv2/Lv2TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

// The built LV2 bundle, loaded through lilv as LV2 hosts load it.
class HostedLv2Plugin : public testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr uint32_t maximumBlockLength = 512;
    static constexpr double twoPi = 6.283185307179586;

    void SetUp() override
    {
        // A fatal failure here skips the test body, so no test calls into a host whose plug-in was
        // not found.
        ASSERT_TRUE (host.hasPlugin()) << SCORVANE_LV2_URI << " not found in " << SCORVANE_LV2_BUNDLE;
    }

    // A parameter's URI is the plug-in URI, a colon and the id: parameterUri ("driveKnob") gives
    // SCORVANE_LV2_URI followed by ":driveKnob".
    static std::string parameterUri (const char* id) { return std::string (SCORVANE_LV2_URI) + ":" + id; }

    struct ProcessedRun
    {
        int firstNonFiniteSample = -1; // -1 when every output sample is finite
        double rms = 0.0;
    };

    // Runs a 1 kHz sine at half scale through every channel.
    ProcessedRun runSineBlocks (int numBlocks, uint32_t blockLength)
    {
        ProcessedRun run;
        double sumOfSquares = 0.0;

        for (int block = 0; block < numBlocks; ++block)
        {
            // The phase comes from position, which keeps growing across blocks and calls, so the
            // input is one unbroken sine.
            for (int channel = 0; channel < host.numAudioInputs(); ++channel)
                for (uint32_t i = 0; i < blockLength; ++i)
                    host.audioInput (channel)[i] = 0.5f * (float) std::sin (twoPi * 1000.0 * (double) (position + i) / sampleRate);

            host.run (blockLength);
            position += blockLength;

            for (int channel = 0; channel < host.numAudioOutputs(); ++channel)
            {
                for (uint32_t i = 0; i < blockLength; ++i)
                {
                    const auto sample = host.audioOutput (channel)[i];

                    // Keeps only the first non-finite sample, indexed across all blocks of this
                    // run: sample 5 of block 2 with 512-frame blocks is 2 * 512 + 5 = 1029.
                    if (! std::isfinite (sample) && run.firstNonFiniteSample < 0)
                        run.firstNonFiniteSample = block * (int) blockLength + (int) i;

                    sumOfSquares += (double) sample * sample;
                }
            }
        }

        // Averages over every output sample of every channel: 8 blocks of 512 frames in stereo
        // divide the sum by 8192.
        run.rms = std::sqrt (sumOfSquares / (numBlocks * blockLength * (uint32_t) host.numAudioOutputs()));
        return run;
    }

    // Expects exactly one value for each of the 24 parameters: `changed`'s
    // where it names one, the default elsewhere.
    static void expectEveryParameterReported (const std::map<std::string, float>& reported,
                                              const std::map<std::string, float>& changed = {})
    {
        // The size check also catches URIs reported beyond the 24, which the per-parameter loop
        // alone would miss.
        EXPECT_EQ (reported.size(), expectedParameters.size());

        for (const auto& parameter : expectedParameters)
        {
            const auto uri = parameterUri (parameter.id);
            const auto value = reported.find (uri);
            const auto change = changed.find (uri);
            const auto expected = change != changed.end() ? change->second : parameter.defaultValue;

            if (value == reported.end())
                ADD_FAILURE() << parameter.id << " was not reported";
            else
                EXPECT_NEAR (value->second, expected, 1.0e-4f) << parameter.id;
        }
    }

    Lv2TestHost host { SCORVANE_LV2_BUNDLE, SCORVANE_LV2_URI };
    int64_t position = 0;
};

TEST_F (HostedLv2Plugin, bundleHoldsExactlyOurPluginAndAsksOnlyForFeaturesHostsProvide)
{
    EXPECT_EQ (host.pluginUrisInBundle(), std::vector<std::string> { SCORVANE_LV2_URI });
    EXPECT_EQ (host.missingRequiredFeatures(), std::vector<std::string>());
}

TEST_F (HostedLv2Plugin, publishesTheTwentyFourParametersWithTheirNamesRangesAndDefaults)
{
    const auto published = host.parameters();
    ASSERT_EQ (published.size(), expectedParameters.size());

    for (const auto& expected : expectedParameters)
    {
        SCOPED_TRACE (expected.id);
        // Matched by URI, not by position, so the order in which parameters are published does not
        // matter here.
        const auto match = std::find_if (published.begin(), published.end(),
                                         [&] (const auto& parameter) { return parameter.uri == parameterUri (expected.id); });
        ASSERT_NE (match, published.end());

        EXPECT_EQ (match->label, expected.name);
        EXPECT_NEAR (match->minimum, expected.minimum, 1.0e-4f);
        EXPECT_NEAR (match->maximum, expected.maximum, 1.0e-4f);
        EXPECT_NEAR (match->defaultValue, expected.defaultValue, 1.0e-4f);
    }
}

TEST_F (HostedLv2Plugin, instantiatesAsStereoEffectAndProcessesFullAndPartialBlocksIntoFiniteOutput)
{
    ASSERT_TRUE (host.instantiate (sampleRate, maximumBlockLength));
    ASSERT_EQ (host.numAudioInputs(), 2);
    ASSERT_EQ (host.numAudioOutputs(), 2);

    const auto fullBlocks = runSineBlocks (8, maximumBlockLength);
    EXPECT_EQ (fullBlocks.firstNonFiniteSample, -1);
    EXPECT_GT (fullBlocks.rms, 1.0e-3) << "the host should get our audio back, not silence";

    // 100-frame blocks stay under the 512-frame maximum given at instantiation, which is what the
    // plug-in must accept.
    const auto partialBlocks = runSineBlocks (8, 100);
    EXPECT_EQ (partialBlocks.firstNonFiniteSample, -1);
    EXPECT_GT (partialBlocks.rms, 1.0e-3);
}

TEST_F (HostedLv2Plugin, keepsProcessingWhileTheHostSetsEveryParameterToItsMaximum)
{
    ASSERT_TRUE (host.instantiate (sampleRate, maximumBlockLength));

    for (const auto& parameter : expectedParameters)
    {
        // The change reaches the plug-in with the next run. No parameter is set back afterwards,
        // so each one is tested with all earlier ones still at their maxima.
        host.queueParameterChange (parameterUri (parameter.id), parameter.maximum);
        ASSERT_EQ (runSineBlocks (2, maximumBlockLength).firstNonFiniteSample, -1) << "after setting " << parameter.id;
    }
}

TEST_F (HostedLv2Plugin, restoresAChangedParameterThroughTheStateInterface)
{
    ASSERT_TRUE (host.instantiate (sampleRate, maximumBlockLength));
    host.run (maximumBlockLength);

    const auto savedState = host.saveState();
    ASSERT_NE (savedState, nullptr);

    // Queued changes reach the plug-in only as input messages in the next run.
    host.queueParameterChange (parameterUri ("driveKnob"), 1.2f);
    host.queueParameterChange (parameterUri ("typeBbutton"), 1.0f);
    host.run (maximumBlockLength);

    const auto changedState = host.saveState();
    // Saved straight after the change, as a host may do at any moment.
    EXPECT_FALSE (lilv_state_equals (savedState.get(), changedState.get())) << "the saved state lags the host's parameter change";

    host.restoreState (*savedState);
    const auto reported = host.run (maximumBlockLength);

    // The plug-in tells the host about values that change other than by the host.
    ASSERT_EQ (reported.count (parameterUri ("driveKnob")), 1u);
    // 0.05 is driveKnob's default and 0 is typeBbutton's: the values in the state saved before the
    // change.
    EXPECT_NEAR (reported.at (parameterUri ("driveKnob")), 0.05f, 1.0e-4f);
    ASSERT_EQ (reported.count (parameterUri ("typeBbutton")), 1u);
    EXPECT_EQ (reported.at (parameterUri ("typeBbutton")), 0.0f);

    const auto restoredState = host.saveState();
    // The saved state includes port values, which saveState reads from the input control buffers.
    EXPECT_TRUE (lilv_state_equals (savedState.get(), restoredState.get()));
}

// An LV2 host learns a parameter's value only from the plug-in's messages:
// without them its controls and automation lanes start from 0.
TEST_F (HostedLv2Plugin, tellsTheHostEveryParameterValueOnItsFirstRunAndThenOnlyChanges)
{
    ASSERT_TRUE (host.instantiate (sampleRate, maximumBlockLength));

    // The first run must report all 24 values, each at its default.
    expectEveryParameterReported (host.run (maximumBlockLength));
    EXPECT_TRUE (host.run (maximumBlockLength).empty()) << "values the host already knows are sent again";

    host.queueParameterChange (parameterUri ("driveKnob"), 0.7f);
    EXPECT_TRUE (host.run (maximumBlockLength).empty()) << "the host's own change is echoed back";
}

TEST_F (HostedLv2Plugin, tellsTheHostEveryParameterValueAfterAStateRestore)
{
    // Three non-default values: expectEveryParameterReported expects these three and the defaults
    // for the other 21.
    const std::map<std::string, float> savedValues { { parameterUri ("driveKnob"), 1.2f },
                                                     { parameterUri ("outtrimKnob"), -3.0f },
                                                     { parameterUri ("typeBbutton"), 1.0f } };
    ASSERT_TRUE (host.instantiate (sampleRate, maximumBlockLength));
    for (const auto& [uri, value] : savedValues)
        host.queueParameterChange (uri, value);
    // This run delivers the queued changes before the state is saved.
    host.run (maximumBlockLength);
    const auto savedState = host.saveState();
    ASSERT_NE (savedState, nullptr);

    // A session reload restores a new instance before or after its first run.
    for (const auto restoreBeforeFirstRun : { true, false })
    {
        SCOPED_TRACE (restoreBeforeFirstRun ? "restored before the first run" : "restored after the first run");
        // A second host loads the bundle again and stands for the reloaded session.
        Lv2TestHost reloaded { SCORVANE_LV2_BUNDLE, SCORVANE_LV2_URI };
        ASSERT_TRUE (reloaded.instantiate (sampleRate, maximumBlockLength));

        if (! restoreBeforeFirstRun)
            reloaded.run (maximumBlockLength);

        reloaded.restoreState (*savedState);
        // In both cases the run after the restore must report all 24 values, the three saved ones
        // included.
        expectEveryParameterReported (reloaded.run (maximumBlockLength), savedValues);
    }
}
