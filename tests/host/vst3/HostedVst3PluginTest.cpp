#include "ExpectedParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

// The built VST3 bundle, loaded the way a JUCE-based host loads it.
class HostedVst3Plugin : public testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int maximumBlockSize = 512;

    void SetUp() override
    {
        const juce::File bundle { SCORVANE_VST3_BUNDLE };
        ASSERT_TRUE (bundle.isDirectory()) << bundle.getFullPathName();

        format.findAllTypesForFile (descriptions, bundle.getFullPathName());
        ASSERT_EQ (descriptions.size(), 1) << "the bundle should hold exactly one plug-in";

        juce::String error;
        plugin = format.createInstanceFromDescription (*descriptions[0], sampleRate, maximumBlockSize, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    juce::AudioProcessorParameter& parameterNamed (const juce::String& name)
    {
        for (auto* parameter : plugin->getParameters())
            if (parameter->getName (1024) == name)
                return *parameter;

        throw std::runtime_error (("no parameter named " + name).toStdString());
    }

    struct ProcessedRun
    {
        int firstNonFiniteSample = -1; // -1 when every output sample is finite
        double rms = 0.0;
    };

    // Runs a 1 kHz sine at half scale through the plug-in, as a host does.
    ProcessedRun processSineBlocks (int numChannels, int numBlocks, int blockSize)
    {
        juce::AudioBuffer<float> buffer (numChannels, blockSize);
        juce::MidiBuffer midi;
        ProcessedRun run;
        double sumOfSquares = 0.0;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, sineSample (block * blockSize + i));

            plugin->processBlock (buffer, midi);

            EXPECT_EQ (buffer.getNumChannels(), numChannels);
            EXPECT_EQ (buffer.getNumSamples(), blockSize);

            for (int channel = 0; channel < numChannels; ++channel)
            {
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);

                    if (! std::isfinite (sample) && run.firstNonFiniteSample < 0)
                        run.firstNonFiniteSample = block * blockSize + i;

                    sumOfSquares += (double) sample * sample;
                }
            }
        }

        run.rms = std::sqrt (sumOfSquares / (numBlocks * blockSize * numChannels));
        return run;
    }

    static float sineSample (int index)
    {
        return 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * index / sampleRate);
    }

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
};

TEST_F (HostedVst3Plugin, describesItselfAsAStereoEffectFromKaldrex)
{
    const auto& description = *descriptions[0];
    EXPECT_EQ (description.name, "Scorvane");
    EXPECT_EQ (description.manufacturerName, "Kaldrex");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
}

TEST_F (HostedVst3Plugin, publishesTheTwentyFourParametersInLayoutOrderWithTheirDefaults)
{
    auto parameters = plugin->getParameters();

    // The VST3 wrapper appends a bypass parameter of its own when the
    // processor has none; it is the only extra a host may see.
    if (auto* bypass = plugin->getBypassParameter())
        parameters.removeFirstMatchingValue (bypass);

    ASSERT_EQ (parameters.size(), (int) expectedParameters.size());

    for (size_t i = 0; i < expectedParameters.size(); ++i)
    {
        const auto& expected = expectedParameters[i];
        auto& parameter = *parameters[(int) i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (parameter.getName (1024), expected.name);

        const auto normalisedDefault = (expected.defaultValue - expected.minimum) / (expected.maximum - expected.minimum);
        EXPECT_NEAR (parameter.getDefaultValue(), normalisedDefault, 1.0e-4f);
        EXPECT_NEAR (parameter.getValue(), normalisedDefault, 1.0e-4f);
    }
}

TEST_F (HostedVst3Plugin, acceptsMonoAndStereoLayoutsAndRejectsMismatchedOnes)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    struct Case { juce::AudioChannelSet input, output; bool accepted; };
    const Case cases[] { { mono, mono, true },
                         { stereo, stereo, true },
                         { mono, stereo, false },
                         { stereo, mono, false } };

    for (const auto& layoutCase : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (layoutCase.input);
        layout.outputBuses.add (layoutCase.output);

        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), layoutCase.accepted)
            << layoutCase.input.getDescription() << " -> " << layoutCase.output.getDescription();
    }
}

TEST_F (HostedVst3Plugin, restoresAChangedParameterFromASavedState)
{
    auto& drive = parameterNamed ("Drive");
    auto& typeB = parameterNamed ("Type B");
    const auto savedDrive = drive.getValue();

    juce::MemoryBlock savedState;
    plugin->getStateInformation (savedState);
    ASSERT_GT (savedState.getSize(), 0u);

    drive.setValueNotifyingHost (0.8f);
    typeB.setValueNotifyingHost (1.0f);
    ASSERT_NEAR (drive.getValue(), 0.8f, 1.0e-3f);

    // Saved straight after the change, as a host may do at any moment.
    juce::MemoryBlock changedState;
    plugin->getStateInformation (changedState);
    EXPECT_FALSE (changedState == savedState) << "the saved state lags the host's parameter change";

    plugin->setStateInformation (savedState.getData(), (int) savedState.getSize());

    EXPECT_NEAR (drive.getValue(), savedDrive, 1.0e-4f);
    EXPECT_LT (typeB.getValue(), 0.5f);
}

TEST_F (HostedVst3Plugin, processesStereoBlocksOfFullAndPartialLengthIntoFiniteOutput)
{
    plugin->prepareToPlay (sampleRate, maximumBlockSize);
    ASSERT_EQ (plugin->getTotalNumInputChannels(), 2);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 2);

    const auto fullBlocks = processSineBlocks (2, 8, maximumBlockSize);
    EXPECT_EQ (fullBlocks.firstNonFiniteSample, -1);
    EXPECT_GT (fullBlocks.rms, 1.0e-3) << "the host should get our audio back, not silence";

    const auto partialBlocks = processSineBlocks (2, 8, 100);
    EXPECT_EQ (partialBlocks.firstNonFiniteSample, -1);
    EXPECT_GT (partialBlocks.rms, 1.0e-3);

    plugin->releaseResources();
}

TEST_F (HostedVst3Plugin, processesMonoBlocksAfterTheHostSwitchesToMono)
{
    juce::AudioProcessor::BusesLayout monoLayout;
    monoLayout.inputBuses.add (juce::AudioChannelSet::mono());
    monoLayout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (plugin->setBusesLayout (monoLayout));

    plugin->prepareToPlay (sampleRate, maximumBlockSize);
    ASSERT_EQ (plugin->getTotalNumOutputChannels(), 1);

    const auto run = processSineBlocks (1, 8, maximumBlockSize);
    EXPECT_EQ (run.firstNonFiniteSample, -1);
    EXPECT_GT (run.rms, 1.0e-3);

    plugin->releaseResources();
}

TEST_F (HostedVst3Plugin, keepsProcessingWhileTheHostChangesParameters)
{
    plugin->prepareToPlay (sampleRate, maximumBlockSize);

    for (const auto& expected : expectedParameters)
    {
        parameterNamed (expected.name).setValueNotifyingHost (1.0f);
        ASSERT_EQ (processSineBlocks (2, 2, maximumBlockSize).firstNonFiniteSample, -1)
            << "after setting " << expected.id << " to its maximum";
    }

    plugin->releaseResources();
}
