#pragma once

// Drives the processor offline the way a plug-in wrapper does: bus layout,
// parameters through their normalised values, preparation, then the audio
// block by block in place. Test code only.

#include "processor/PluginProcessor.h"

#include <nlohmann/json.hpp>

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace signals
{
constexpr double twoPi = 6.283185307179586476925;

inline juce::AudioBuffer<float> silence (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    buffer.clear();
    return buffer;
}

/** The same sine on every channel, computed in double precision. */
inline juce::AudioBuffer<float> sine (int numChannels, int numSamples, double frequency, double sampleRate,
                                      double amplitude = 1.0, double phase = 0.0)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (float) (amplitude * std::sin (twoPi * frequency * i / sampleRate + phase)));
    return buffer;
}

/** Uniform white noise in [-amplitude, amplitude], different on each channel
    and the same for the same seed. */
inline juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude, std::uint32_t seed = 1)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-amplitude, amplitude);

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, distribution (generator));
    return buffer;
}

inline juce::AudioBuffer<float> impulse (int numChannels, int numSamples, int position, float amplitude = 1.0f)
{
    auto buffer = silence (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        buffer.setSample (channel, position, amplitude);
    return buffer;
}

/** Index of the first sample (counted along channel 0, then channel 1, ...)
    whose bits differ between the two buffers, or -1 when they are identical. */
inline int firstBitDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return 0;

    for (int channel = 0; channel < a.getNumChannels(); ++channel)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (std::memcmp (a.getReadPointer (channel) + i, b.getReadPointer (channel) + i, sizeof (float)) != 0)
                return channel * a.getNumSamples() + i;
    return -1;
}

/** A plain copy of samples [start, start + numSamples) of every channel. */
inline juce::AudioBuffer<float> slice (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    juce::AudioBuffer<float> part (buffer.getNumChannels(), numSamples);
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        part.copyFrom (channel, 0, buffer, channel, start, numSamples);
    return part;
}
} // namespace signals

class ProcessorHarness
{
public:
    enum class Layout
    {
        mono,
        stereo
    };

    explicit ProcessorHarness (Layout layout = Layout::stereo,
                               std::unique_ptr<ZorudadadAudioProcessor> processorToDrive = nullptr)
        : owned (processorToDrive != nullptr ? std::move (processorToDrive) : std::make_unique<ZorudadadAudioProcessor>())
    {
        setLayout (layout);
    }

    /** As a host changes the layout: call it while the processor is released. */
    void setLayout (Layout layout) const
    {
        const auto set = layout == Layout::mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (set);
        buses.outputBuses.add (set);

        if (! owned->setBusesLayout (buses))
            throw std::logic_error ("the processor refused a supported layout");
    }

    ZorudadadAudioProcessor& processor() const noexcept { return *owned; }
    int numChannels() const noexcept { return owned->getTotalNumOutputChannels(); }

    /** Sets a parameter to a raw value through its normalised value, as a host's
        automation does (the value snaps to the parameter's interval). */
    void setParameter (const char* id, float rawValue) const
    {
        auto* parameter = owned->parameterTree->getParameter (id);
        if (parameter == nullptr)
            throw std::invalid_argument (std::string ("no parameter ") + id);

        parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
    }

    float rawParameter (const char* id) const { return owned->parameterTree->getRawParameterValue (id)->load(); }

    /** Switches Type `type` (A = 0) on and every other Type off; -1 switches them all off. */
    void selectOnlyType (int type) const
    {
        for (int other = 0; other < ParameterIDs::numTypes; ++other)
            setParameter (ParameterIDs::types[other], other == type ? 1.0f : 0.0f);
    }

    /** Loads a network document from the test data into a Type's slot of both banks. */
    void loadNetwork (int type, const char* documentName) const
    {
        const auto document = readTestData (documentName);
        owned->modelBankLeft[(size_t) (ZorudadadAudioProcessor::firstTypeSlot + type)].load_json (document);
        owned->modelBankRight[(size_t) (ZorudadadAudioProcessor::firstTypeSlot + type)].load_json (document);
    }

    /** Replaces every Type's shipped networks with all-zero ones, which pass
        audio through unchanged: the chain around them becomes linear. */
    void makeTypesPassThrough() const
    {
        const auto zeros = [] (size_t rows, size_t columns) {
            return nlohmann::json (std::vector<std::vector<float>> (rows, std::vector<float> (columns, 0.0f)));
        };
        const nlohmann::json document = {
            { "model_data", { { "input_size", 1 } } },
            { "state_dict",
              { { "rec.weight_ih_l0", zeros (160, 1) },
                { "rec.weight_hh_l0", zeros (160, 40) },
                { "rec.bias_ih_l0", std::vector<float> (160, 0.0f) },
                { "rec.bias_hh_l0", std::vector<float> (160, 0.0f) },
                { "lin.weight", zeros (1, 40) },
                { "lin.bias", std::vector<float> (1, 0.0f) } } },
        };
        const auto text = document.dump();
        const juce::MemoryBlock bytes (text.data(), text.size());

        for (int type = 0; type < ParameterIDs::numTypes; ++type)
        {
            owned->modelBankLeft[(size_t) (ZorudadadAudioProcessor::firstTypeSlot + type)].load_json (bytes);
            owned->modelBankRight[(size_t) (ZorudadadAudioProcessor::firstTypeSlot + type)].load_json (bytes);
        }
    }

    static juce::MemoryBlock readTestData (const char* name)
    {
        juce::MemoryBlock bytes;
        if (! juce::File (SCORVANE_TEST_DATA_DIR).getChildFile (name).loadFileAsData (bytes))
            throw std::runtime_error (std::string ("missing test data ") + name);
        return bytes;
    }

    /** As a wrapper prepares: the play details first, then prepareToPlay. */
    void prepare (double sampleRate, int maximumBlockSize) const
    {
        owned->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        owned->prepareToPlay (sampleRate, maximumBlockSize);
    }

    void release() const { owned->releaseResources(); }

    /** One host block, processed in place (or passed through the processor's
        bypass while the host bypasses it). */
    void process (juce::AudioBuffer<float>& block) const
    {
        juce::MidiBuffer midi;
        if (hostBypasses)
            owned->processBlockBypassed (block, midi);
        else
            owned->processBlock (block, midi);
    }

    /** As a host's bypass switch: from now on blocks go to processBlockBypassed. */
    void setHostBypass (bool shouldBypass) { hostBypasses = shouldBypass; }

    /** Feeds the signal in consecutive host blocks whose sizes cycle through
        blockSizes, each block referring into the output as a host's buffer
        does; returns the output. beforeBlock, when given, runs before each
        block with the block's index and first sample. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& signal, const std::vector<int>& blockSizes,
                                  const std::function<void (int, int)>& beforeBlock = {}) const
    {
        if (signal.getNumChannels() != numChannels())
            throw std::invalid_argument ("the signal needs one channel per bus channel");
        if (std::none_of (blockSizes.begin(), blockSizes.end(), [] (int size) { return size > 0; }))
            throw std::invalid_argument ("at least one block size must be positive");

        juce::AudioBuffer<float> output (signal);
        int start = 0;
        for (size_t blockIndex = 0; start < output.getNumSamples(); ++blockIndex)
        {
            const auto numSamples = std::min (blockSizes[blockIndex % blockSizes.size()], output.getNumSamples() - start);
            if (beforeBlock)
                beforeBlock ((int) blockIndex, start);

            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), start, numSamples);
            process (block);
            start += numSamples;
        }
        return output;
    }

    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& signal, int blockSize,
                                  const std::function<void (int, int)>& beforeBlock = {}) const
    {
        return run (signal, std::vector<int> { blockSize }, beforeBlock);
    }

private:
    std::unique_ptr<ZorudadadAudioProcessor> owned;
    bool hostBypasses = false;
};
