// The whole processor: per-block cost as a real-time factor (with and without
// its networks), and the cost of creating and preparing an instance.
#include "NetworkBenchmarkNames.h"
#include "neural/EmbeddedModelDocuments.h"
#include "processor/PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace
{
void setParameter (ZorudadadAudioProcessor& processor, const char* id, float rawValue)
{
    auto* parameter = processor.parameterTree->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

/** Every stage on: lo-fi, soft clipper, equaliser boosts and cuts, some dry signal. */
void switchEverythingOn (ZorudadadAudioProcessor& processor)
{
    setParameter (processor, "sm2Button", 1.0f);
    setParameter (processor, "reduxKnob", 0.3f);
    setParameter (processor, "smButton", 1.0f);
    setParameter (processor, "SdriveKnob", 4.0f);
    setParameter (processor, "driveKnob", 0.8f);
    setParameter (processor, "LFKnob", 6.0f);
    setParameter (processor, "MFKnob", -3.0f);
    setParameter (processor, "HFKnob", 4.0f);
    setParameter (processor, "drymixKnob", 80.0f);
}

juce::AudioBuffer<float> noiseBlock (int numSamples)
{
    juce::AudioBuffer<float> block (2, numSamples);
    juce::Random random (1);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (channel, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    return block;
}

/** Every Type off: the chain skips its networks and runs everything else. */
void switchTheNetworksOff (ZorudadadAudioProcessor& processor)
{
    for (auto* type : { "typeAbutton", "typeBbutton", "typeCbutton", "typeDbutton",
                        "typeEbutton", "typeFbutton", "typeGbutton", "typeHbutton" })
        setParameter (processor, type, 0.0f);
}

struct ChainSetting
{
    bool glidingEqualiser = false;
    bool networks = true;
    bool poweredOff = false;
};

/** Runs blocks of noise; with glidingEqualiser the three bands' gains change
    every block, so the equaliser designs its filters at every sample. */
void runBlocks (benchmark::State& state, ChainSetting setting)
{
    const auto sampleRate = (double) state.range (0);
    constexpr int blockSize = chainBlockSize;

    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    switchEverythingOn (*processor);
    if (! setting.networks)
        switchTheNetworksOff (*processor);
    if (setting.poweredOff)
        setParameter (*processor, "powerButton", 0.0f);
    processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor->prepareToPlay (sampleRate, blockSize);

    const auto source = noiseBlock (blockSize);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    auto boost = 1.0f;
    for (auto _ : state)
    {
        if (setting.glidingEqualiser)
        {
            state.PauseTiming();
            boost = -boost;
            for (auto* band : { "LFKnob", "MFKnob", "HFKnob" })
                setParameter (*processor, band, 6.0f * boost);
            state.ResumeTiming();
        }

        block.makeCopyOf (source, true);
        processor->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }

    const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;
    state.counters["realtime_x"] = benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate);
    state.SetItemsProcessed (state.iterations() * blockSize);
}
void processBlockRealTimeFactor (benchmark::State& state) { runBlocks (state, {}); }
BENCHMARK (processBlockRealTimeFactor)->Arg (44100)->Arg (48000)->Arg (96000)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", fastestRepetition);

// What the stages other than the networks cost together.
void processBlockWithoutNetworks (benchmark::State& state) { runBlocks (state, { false, false }); }
BENCHMARK (processBlockWithoutNetworks)->Arg (48000)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", fastestRepetition);

// What a block costs while the power switch is off: the input delayed by the
// latency and the meters at rest.
void processBlockPoweredOff (benchmark::State& state) { runBlocks (state, { false, true, true }); }
BENCHMARK (processBlockPoweredOff)->Arg (48000)->Unit (benchmark::kMicrosecond)->ComputeStatistics ("min", fastestRepetition);

// The equaliser's share of the chain: the same blocks while its settings glide.
void processBlockWhileEqualiserGlides (benchmark::State& state) { runBlocks (state, { true, true }); }
BENCHMARK (processBlockWhileEqualiserGlides)->Arg (48000)->Unit (benchmark::kMicrosecond);

/** Every instance after the first: the documents are parsed already, so this
    is what a host pays per further instance, in time and heap memory. */
void constructProcessor (benchmark::State& state)
{
    const auto first = std::make_unique<ZorudadadAudioProcessor>();
    size_t heapBytes = 0;
    for (auto _ : state)
    {
        const auto before = mallinfo2().uordblks;
        auto processor = std::make_unique<ZorudadadAudioProcessor>();
        heapBytes = mallinfo2().uordblks - before;
        benchmark::DoNotOptimize (processor.get());
    }
    state.counters["instance_MiB"] = (double) heapBytes / (1024.0 * 1024.0);
    state.counters["object_MiB"] = (double) sizeof (ZorudadadAudioProcessor) / (1024.0 * 1024.0);
}
BENCHMARK (constructProcessor)->Unit (benchmark::kMillisecond);

/** What the first instance pays on top: parsing the eight embedded documents. */
void parseEmbeddedDocuments (benchmark::State& state)
{
    for (auto _ : state)
    {
        for (const auto& document : embeddedModelDocuments())
        {
            auto network = std::make_unique<RT_LSTM>();
            network->load_json (juce::MemoryBlock (document.data, document.size));
            benchmark::DoNotOptimize (network.get());
        }
    }
}
BENCHMARK (parseEmbeddedDocuments)->Unit (benchmark::kMillisecond);

void prepareProcessorWithWarmUp (benchmark::State& state)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    processor->setRateAndBufferSizeDetails (48000.0, 512);

    for (auto _ : state)
        processor->prepareToPlay (48000.0, 512);
}
BENCHMARK (prepareProcessorWithWarmUp)->Unit (benchmark::kMillisecond);
} // namespace
