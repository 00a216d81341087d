/*
 * Checks the processor's two model banks against the model documents in the source tree. Each Type
 * slot must give exactly the output of its document freshly loaded. The left and right networks of
 * a slot must keep separate state, and slots without a document must pass audio through unchanged.
 * Processors built on several threads at once must share one copy of each slot's weights while
 * each network keeps a state of its own.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
// Two sines of amplitude 0.8 and 0.2, so the peak stays at or below 1.0; a given length always
// gives the same samples, which lets outputs be compared for exact equality.
std::vector<float> testSignal (int numSamples)
{
    std::vector<float> signal ((size_t) numSamples);
    for (int i = 0; i < numSamples; ++i)
        signal[(size_t) i] = 0.8f * (float) std::sin (0.05 * i) + 0.2f * (float) std::sin (0.37 * i);
    return signal;
}

// Takes the signal by value and processes that copy in place, so the caller's vector is left as it
// was while the network's state advances.
std::vector<float> run (RT_LSTM& network, std::vector<float> signal)
{
    network.process (signal.data(), signal.data(), (int) signal.size());
    return signal;
}

/** The same document read straight from the source tree. */
std::unique_ptr<RT_LSTM> loadFromSourceTree (const char* fileName)
{
    juce::MemoryBlock document;
    const auto file = juce::File (SCORVANE_SOURCE_DIR).getChildFile ("resources/models").getChildFile (fileName);
    // EXPECT rather than ASSERT: a failed load is reported, and the network is still built from
    // the block as it stands.
    EXPECT_TRUE (file.loadFileAsData (document)) << file.getFullPathName();
    auto network = std::make_unique<RT_LSTM>();
    network->load_json (document);
    return network;
}

class ModelBank : public testing::Test
{
protected:
    // A new processor for each test, so every bank's networks start from fresh state.
    std::unique_ptr<ZorudadadAudioProcessor> processor = std::make_unique<ZorudadadAudioProcessor>();
};
} // namespace

TEST_F (ModelBank, eachTypeSlotHoldsItsOwnDocumentInBothBanks)
{
    const char* typeFiles[] = { "type_a.json", "type_b.json", "type_c.json", "type_d.json",
                                "type_e.json", "type_f.json", "type_g.json", "type_h.json" };
    const auto signal = testSignal (2048);

    for (int type = 0; type < 8; ++type)
    {
        // Type slots run consecutively from firstTypeSlot, in the order of typeFiles.
        const auto slot = (size_t) (ZorudadadAudioProcessor::firstTypeSlot + type);
        auto reference = loadFromSourceTree (typeFiles[type]);
        const auto expected = run (*reference, signal);

        EXPECT_EQ (processor->modelBankLeft[slot].input_size, 1) << typeFiles[type];
        EXPECT_EQ (processor->modelBankRight[slot].input_size, 1) << typeFiles[type];
        // The bank's network and the reference both start from fresh state, so their outputs are
        // compared sample for sample with no tolerance.
        EXPECT_EQ (run (processor->modelBankLeft[slot], signal), expected) << typeFiles[type];
        EXPECT_EQ (run (processor->modelBankRight[slot], signal), expected) << typeFiles[type];
    }
}

TEST_F (ModelBank, theTwoChannelsOfASlotKeepIndependentState)
{
    // Slot 41 is compared with type_a.json below, as the other tests also take 41 as the first
    // Type slot.
    auto& left = processor->modelBankLeft[41];
    auto& right = processor->modelBankRight[41];
    const auto signal = testSignal (512);

    auto twin = loadFromSourceTree ("type_a.json");
    const auto expected = run (*twin, signal);

    // 4096 samples go through the left network first; if the right shared its state, its output
    // would no longer match a fresh twin's.
    run (left, testSignal (4096)); // only the left network advances
    EXPECT_EQ (run (right, signal), expected);
}

TEST_F (ModelBank, slotsWithoutADocumentPassAudioThrough)
{
    const auto signal = testSignal (256);
    // Slots 40 and 49 lie just outside slots 41 to 48, which the other tests treat as the eight
    // Types.
    for (size_t slot : { (size_t) 0, (size_t) 24, (size_t) 30, (size_t) 40, (size_t) 49, (size_t) 70, (size_t) 99 })
    {
        EXPECT_EQ (run (processor->modelBankLeft[slot], signal), signal) << slot;
        EXPECT_EQ (run (processor->modelBankRight[slot], signal), signal) << slot;
    }
}

TEST_F (ModelBank, theShippedTypesAreDistinctCharacters)
{
    const auto signal = testSignal (2048);
    std::vector<std::vector<float>> outputs;
    for (int type = 0; type < 8; ++type)
        outputs.push_back (run (processor->modelBankLeft[(size_t) (41 + type)], signal));

    // Every pair of the eight outputs must differ somewhere; equal outputs would mean two slots
    // give the same character.
    for (size_t a = 0; a < outputs.size(); ++a)
        for (size_t b = a + 1; b < outputs.size(); ++b)
            EXPECT_NE (outputs[a], outputs[b]) << "Types " << a << " and " << b;
}

TEST (ModelBankAcrossInstances, instancesBuiltOnSeveralThreadsAtOnceShareOneCopyOfEachTypesWeights)
{
    // ctest runs each test in a process of its own, so there these threads
    // race for the first parse of the documents.
    constexpr int numThreads = 6;
    std::vector<std::unique_ptr<ZorudadadAudioProcessor>> processors (numThreads);
    // Each thread counts itself in, then spins until all six have, so the constructors start as
    // close together as the scheduler allows.
    std::atomic<int> waiting { numThreads };
    std::vector<std::thread> threads;
    for (auto& processor : processors)
    {
        threads.emplace_back ([&processor, &waiting]
        {
            for (--waiting; waiting.load() > 0;)
                std::this_thread::yield();
            processor = std::make_unique<ZorudadadAudioProcessor>();
        });
    }
    for (auto& thread : threads)
        thread.join();

    const auto& first = *processors.front();
    const auto signal = testSignal (512);
    for (const auto& processor : processors)
    {
        for (size_t slot = 0; slot < (size_t) ZorudadadAudioProcessor::modelBankSize; ++slot)
        {
            EXPECT_TRUE (processor->modelBankLeft[slot].sharesWeightsWith (first.modelBankLeft[slot])) << slot;
            // The right bank is compared with the first processor's left bank as well, so one set
            // of weights serves both channels of every instance.
            EXPECT_TRUE (processor->modelBankRight[slot].sharesWeightsWith (first.modelBankLeft[slot])) << slot;
        }
    }

    // Each network still has a state of its own: running one instance's
    // Type A leaves the same network of the next instance as it was.
    auto twin = loadFromSourceTree ("type_a.json");
    const auto expected = run (*twin, signal);
    // Each instance's slot is run once from fresh state; matching the twin every time shows that
    // earlier runs on other instances left its state alone.
    for (const auto& processor : processors)
        EXPECT_EQ (run (processor->modelBankLeft[41], signal), expected);
}
