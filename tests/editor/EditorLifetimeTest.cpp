#include "EditorFixture.h"

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

class EditorLifetime : public EditorFixture
{
};

TEST_F (EditorLifetime, everyCreateEditorCallGivesANewEditorForThisProcessor)
{
    std::unique_ptr<juce::AudioProcessorEditor> first (processor->createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor->createEditor());

    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);
    EXPECT_NE (first.get(), second.get());
    EXPECT_EQ (&first->processor, processor.get());
    EXPECT_EQ (&second->processor, processor.get());
}

// Run under AddressSanitizer in CI: a use after free or a leak of an editor
// that a host opens and closes while its audio keeps running shows up here.
TEST_F (EditorLifetime, opensAndClosesAHundredTimesWhileAudioAndAutomationRun)
{
    constexpr int blockSize = 256;
    processor->prepareToPlay (48000.0, blockSize);

    std::atomic<bool> running { true };
    std::atomic<int> blocksProcessed { 0 };

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        auto& typeC = parameter ("typeCbutton");
        auto& drive = parameter ("driveKnob");

        for (int block = 0; running; ++block)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (channel, i, 0.5f * std::sin (0.05f * (float) (block * blockSize + i)));

            // Host automation arrives on the audio thread in many hosts.
            if (block % 16 == 0)
            {
                typeC.setValueNotifyingHost (block % 32 == 0 ? 1.0f : 0.0f);
                drive.setValueNotifyingHost ((float) (block % 100) / 100.0f);
            }

            processor->processBlock (buffer, midi);
            ++blocksProcessed;
        }
    });

    for (int i = 0; i < 100; ++i)
    {
        auto& editor = openEditor();
        EXPECT_EQ (editor.getWidth(), 463);
        dispatchMessages (i % 10 == 0 ? 40 : 2); // now and then long enough for every timer to fire
        closeEditor();
    }

    running = false;
    audio.join();
    processor->releaseResources();

    EXPECT_GT (blocksProcessed.load(), 100);
}
