// Fuzzes a preset file's bytes on the road a user takes: the file is picked in
// the preset box, which reads it and hands it to the processor; then a block
// is processed and the state saved and restored. Aborts when the output is not
// finite or when a saved state does not restore to itself.

#include "presets/PresetBox.h"
#include "processor/PluginProcessor.h"
#include "tests/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace
{
struct PresetFileFuzzing
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    TemporaryHome home; // the processor writes its "Default" preset here
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ZorudadadAudioProcessor> processor = std::make_unique<ZorudadadAudioProcessor>();
    juce::File presetFile = home.getFolder().getChildFile ("Fuzzed/Fuzzed.rcp");
    std::unique_ptr<PresetBox> box;
    juce::MemoryBlock defaultState;
    juce::AudioBuffer<float> buffer { 2, blockSize };
    juce::MidiBuffer midi;

    PresetFileFuzzing()
    {
        processor->presetManager->presetFolder = presetFile.getParentDirectory();
        presetFile.getParentDirectory().createDirectory();
        presetFile.create();
        processor->presetManager->chooseFile = [] (const PresetFileDialogRequest&) { return juce::File(); };
        box = std::make_unique<PresetBox> (*processor->presetManager);

        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        processor->getStateInformation (defaultState);
    }

    void loadThroughTheBox (const uint8_t* data, size_t size)
    {
        processor->setStateInformation (defaultState.getData(), (int) defaultState.getSize());

        presetFile.deleteFile();
        presetFile.create();
        presetFile.appendData (data, size);

        box->setSelectedItemIndex (-1, juce::dontSendNotification);
        box->setSelectedItemIndex (0, juce::sendNotificationSync);
    }

    void processOneBlock()
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (channel, i, 0.5f * (float) std::sin (0.05 * i + channel));

        processor->processBlock (buffer, midi);

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                {
                    std::fprintf (stderr, "output not finite after loading the preset\n");
                    std::abort();
                }
    }

    void checkRoundTrip()
    {
        juce::MemoryBlock saved, savedAgain;
        processor->getStateInformation (saved);
        processor->setStateInformation (saved.getData(), (int) saved.getSize());
        processor->getStateInformation (savedAgain);
        if (saved != savedAgain)
        {
            std::fprintf (stderr, "the state saved after loading the preset does not restore to itself\n");
            std::abort();
        }
    }
};

/** Made once, before the first input, and kept until the process exits, as a
    host keeps its instance; its temporary home goes with it. */
PresetFileFuzzing& session()
{
    static PresetFileFuzzing fuzzing;
    return fuzzing;
}
} // namespace

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& fuzzing = session();
    fuzzing.loadThroughTheBox (data, size);
    fuzzing.processOneBlock();
    fuzzing.checkRoundTrip();
    return 0;
}
