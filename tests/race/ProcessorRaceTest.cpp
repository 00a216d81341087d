// The processor used from several threads at once, as hosts use it: the
// audio thread runs processBlock without pause while the message thread does
// everything else, and a host may save the state from a thread of its own. Built under ThreadSanitizer (scripts/test.sh), where any
// data race in our code fails the run; in the other builds it still checks
// that nothing crashes or hangs.
#include "presets/PresetBarActions.h"
#include "processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

/** Repeats one step on a thread of its own, from construction until
    destruction. */
class RepeatingThread
{
public:
    explicit RepeatingThread (std::function<void()> stepToRepeat)
        : step (std::move (stepToRepeat)), thread ([this] { run(); }) {}

    ~RepeatingThread()
    {
        stop = true;
        thread.join();
    }

    int repetitions() const { return numRepetitions.load(); }

private:
    void run()
    {
        while (! stop)
        {
            step();
            ++numRepetitions;
        }
    }

    std::function<void()> step;
    std::atomic<bool> stop { false };
    std::atomic<int> numRepetitions { 0 };
    std::thread thread;
};

/** processBlock over and over, as a host's audio thread runs it. */
std::function<void()> processingBlocks (juce::AudioProcessor& processor)
{
    return [&processor, block = juce::AudioBuffer<float> (2, blockSize), midi = juce::MidiBuffer(), random = juce::Random (1)]() mutable
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        processor.processBlock (block, midi);
    };
}

/** The state saved over and over, as a host may save it from a thread of its
    own; counts the blocks that do not read back as a whole state. */
std::function<void()> savingStates (juce::AudioProcessor& processor, std::atomic<int>& incompleteStates)
{
    return [&processor, &incompleteStates]
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());
        if (tree.getNumChildren() < processor.getParameters().size())
            ++incompleteStates;
    };
}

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

/** The editor keeps its size setting under the test's temporary home. */
void keepEditorSettingsInTheTestHome()
{
    const juce::File editorSettings ("~/editor-settings");
    ASSERT_TRUE (editorSettings.createDirectory());
    ::setenv ("SCORVANE_SETTINGS_FOLDER", editorSettings.getFullPathName().toRawUTF8(), 1);
}

/** What the preset bar does, on a preset box of its own over a folder of its
    own; the save dialog is answered with one of a few names. */
struct PresetBarUse
{
    explicit PresetBarUse (ZorudadadAudioProcessor& processor) : manager (*processor.presetManager)
    {
        manager.presetFolder = juce::File ("~/race-presets");
        manager.presetFolder.deleteRecursively();
        manager.presetFolder.createDirectory();
        manager.chooseFile = [this] (const PresetFileDialogRequest&) {
            return manager.presetFolder.getChildFile ("Race " + juce::String (++numSaves % 4) + ".rcp");
        };
        box = std::make_unique<PresetBox> (manager);
        box->reportProblem = [] (const PresetProblem&) {}; // never a window in a test
        box->askQuestion = [] (const PresetQuestion&) { return false; };
    }

    std::vector<MessageThreadAction> actions()
    {
        const auto deliverMessages = [] { juce::MessageManager::getInstance()->runDispatchLoopUntil (5); };
        return {
            { "save a preset", [this] (ZorudadadAudioProcessor&, int) { PresetBarActions::savePreset (*box); } },
            { "load the next preset",
              [this, deliverMessages] (ZorudadadAudioProcessor&, int) {
                  PresetBarActions::selectNextPreset (*box);
                  deliverMessages();
              } },
            { "delete a preset now and then",
              [this] (ZorudadadAudioProcessor&, int round) {
                  if (round % 3 == 0)
                      PresetBarActions::deleteSelectedPreset (*box);
              } },
        };
    }

    ProcessorPresetManager& manager;
    std::unique_ptr<PresetBox> box;
    int numSaves = 0;
};
} // namespace

TEST (ProcessorRaces, theMessageThreadWorksOnTheProcessorWhileTheAudioThreadProcesses)
{
    keepEditorSettingsInTheTestHome();

    ProcessorHarness harness;
    harness.prepare (sampleRate, blockSize);

    {
        RepeatingThread audioThread (processingBlocks (harness.processor()));

        for (int round = 0; round < 100; ++round)
            for (const auto& action : messageThreadActions())
            {
                SCOPED_TRACE (action.name);
                action.run (harness.processor(), round);
            }

        // Make sure the two threads really overlapped.
        while (audioThread.repetitions() < 20)
            std::this_thread::yield();
    }

    harness.release();
}

TEST (ProcessorRaces, aHostSavesTheStateFromItsOwnThreadWhileTheMessageThreadWorksWithPresetsAndTheEditor)
{
    keepEditorSettingsInTheTestHome();

    ProcessorHarness harness;
    harness.prepare (sampleRate, blockSize);
    PresetBarUse presetBar (harness.processor());
    auto actions = messageThreadActions();
    for (auto& action : presetBar.actions())
        actions.push_back (action);

    {
        std::atomic<int> incompleteStates { 0 };
        RepeatingThread audioThread (processingBlocks (harness.processor()));
        RepeatingThread savingThread (savingStates (harness.processor(), incompleteStates));

        for (int round = 0; round < 60; ++round)
            for (const auto& action : actions)
            {
                SCOPED_TRACE (action.name);
                action.run (harness.processor(), round);
            }

        while (savingThread.repetitions() < 20 || audioThread.repetitions() < 20)
            std::this_thread::yield();

        EXPECT_EQ (incompleteStates, 0);
    }

    presetBar.box.reset();
    harness.release();
}
