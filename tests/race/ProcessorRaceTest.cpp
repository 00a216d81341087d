// The processor used from two threads at once, as every host uses it: the
// audio thread runs processBlock without pause while the message thread does
// everything else. Built under ThreadSanitizer (scripts/test.sh), where any
// data race in our code fails the run; in the other builds it still checks
// that nothing crashes or hangs.
#include "processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Runs processBlock on its own thread, as a host's audio thread does, from
    construction until destruction. */
class AudioThread
{
public:
    explicit AudioThread (juce::AudioProcessor& processorToRun)
        : processor (processorToRun), thread ([this] { run(); }) {}

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    int blocksProcessed() const { return numBlocks.load(); }

private:
    void run()
    {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        while (! stop)
        {
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < blockSize; ++i)
                    block.setSample (channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

            processor.processBlock (block, midi);
            ++numBlocks;
        }
    }

    juce::AudioProcessor& processor;
    std::atomic<bool> stop { false };
    std::atomic<int> numBlocks { 0 };
    std::thread thread;
};

/** One thing the message thread does to the processor; `round` varies it. */
struct MessageThreadAction
{
    const char* name;
    std::function<void (ZorudadadAudioProcessor&, int round)> run;
};

const std::vector<MessageThreadAction>& messageThreadActions()
{
    static const std::vector<MessageThreadAction> actions {
        { "change every parameter",
          [] (ZorudadadAudioProcessor& processor, int round) {
              juce::Random random (round);
              for (auto* parameter : processor.getParameters())
                  parameter->setValueNotifyingHost (random.nextFloat());
          } },
        { "save and restore the state",
          [] (ZorudadadAudioProcessor& processor, int) {
              juce::MemoryBlock state;
              processor.getStateInformation (state);
              processor.setStateInformation (state.getData(), (int) state.getSize());
          } },
        { "open the editor, let its timers run, close it",
          [] (ZorudadadAudioProcessor& processor, int) {
              std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
              juce::MessageManager::getInstance()->runDispatchLoopUntil (40);
              processor.editorBeingDeleted (editor.get());
          } },
        { "let the message loop run (the parameter tree's timer)",
          [] (ZorudadadAudioProcessor&, int) { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); } },
    };
    return actions;
}
} // namespace

TEST (ProcessorRaces, theMessageThreadWorksOnTheProcessorWhileTheAudioThreadProcesses)
{
    // The editor keeps its size setting under the test's temporary home.
    const juce::File editorSettings ("~/editor-settings");
    ASSERT_TRUE (editorSettings.createDirectory());
    ::setenv ("SCORVANE_SETTINGS_FOLDER", editorSettings.getFullPathName().toRawUTF8(), 1);

    ProcessorHarness harness;
    harness.prepare (sampleRate, blockSize);

    {
        AudioThread audioThread (harness.processor());

        for (int round = 0; round < 100; ++round)
            for (const auto& action : messageThreadActions())
            {
                SCOPED_TRACE (action.name);
                action.run (harness.processor(), round);
            }

        // Make sure the two threads really overlapped.
        while (audioThread.blocksProcessed() < 20)
            std::this_thread::yield();
    }

    harness.release();
}
