// The network step of one RT_LSTM (each compiled instruction-set path, and the
// Eigen reference), two channels (two separate calls, and the pair sharing one
// weight stream on each path), and loading a model document.

#include "NetworkBenchmarks.h"

#include "EigenReferenceLstm.h"
#include "NetworkBenchmarkNames.h"
#include "neural/RTNeuralLSTM.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

namespace
{
using scorvane::LstmKernel;

/** The one-input network of the test fixtures: 40 units, weights of trained size. */
const juce::MemoryBlock& modelDocument()
{
    // The document is read from disk on the first call only; later calls and every benchmark share
    // this block.
    static const auto document = []
    {
        juce::MemoryBlock block;
        juce::File (SCORVANE_TEST_DATA_DIR).getChildFile ("lstm_1in_model.json").loadFileAsData (block);
        return block;
    }();
    return document;
}

/** A guitar-like test block: a decaying tone with a few partials. */
std::vector<float> testBlock (float frequency)
{
    std::vector<float> block (networkBlockSize);
    for (int i = 0; i < networkBlockSize; ++i)
    {
        // The phase is taken at 96 kHz. The envelope falls to about 0.6 of its start by the last
        // of the 256 samples. The partials keep every sample within 0.7 in magnitude.
        const auto phase = 2.0f * 3.14159265f * frequency * static_cast<float> (i) / 96000.0f;
        block[static_cast<size_t> (i)] = 0.5f * std::exp (-0.002f * static_cast<float> (i))
                                         * (std::sin (phase) + 0.3f * std::sin (2.0f * phase) + 0.1f * std::sin (3.0f * phase));
    }
    return block;
}

std::unique_ptr<RT_LSTM> loadedNetwork (const LstmKernel& kernel)
{
    auto network = std::make_unique<RT_LSTM>();
    network->load_json (modelDocument());
    // The kernel is chosen after loading, so every path runs the same weights.
    network->useKernel (kernel);
    return network;
}

std::unique_ptr<EigenReferenceLstm> loadedReference()
{
    const auto text = modelDocument().toString().toStdString();
    // at throws on a missing key or index, so a document of another shape stops the run instead of
    // leaving zero weights.
    const auto stateDict = nlohmann::json::parse (text).at ("state_dict");
    constexpr auto gateSize = static_cast<std::size_t> (EigenReferenceLstm::gateSize);
    constexpr auto hiddenSize = static_cast<std::size_t> (EigenReferenceLstm::hiddenSize);

    std::vector<float> inputWeights (gateSize), recurrentWeights (gateSize * hiddenSize), bias (gateSize);
    for (std::size_t row = 0; row < gateSize; ++row)
    {
        // weight_ih_l0 holds 160 rows of one input each. PyTorch keeps two biases per gate row,
        // and they only ever appear summed, so they are added together here.
        inputWeights[row] = stateDict.at ("rec.weight_ih_l0").at (row).at (0).get<float>();
        for (std::size_t j = 0; j < hiddenSize; ++j)
            recurrentWeights[row * hiddenSize + j] = stateDict.at ("rec.weight_hh_l0").at (row).at (j).get<float>();
        bias[row] = stateDict.at ("rec.bias_ih_l0").at (row).get<float>() + stateDict.at ("rec.bias_hh_l0").at (row).get<float>();
    }
    // The dense layer's single output row of 40 weights.
    const auto denseWeights = stateDict.at ("lin.weight").at (0).get<std::vector<float>>();

    auto reference = std::make_unique<EigenReferenceLstm>();
    reference->setWeights (inputWeights.data(), recurrentWeights.data(), bias.data(), denseWeights.data(),
                           stateDict.at ("lin.bias").at (0).get<float>());
    return reference;
}

/** Both sides of the comparison must compute the same network, or the timing
    means nothing. */
void checkTheReferenceAgrees()
{
    auto ours = loadedNetwork (LstmKernel::fastest());
    auto reference = loadedReference();
    auto oursOutput = testBlock (220.0f);
    auto referenceOutput = oursOutput;

    // Checks 16 blocks of 256, or 4,096 samples. Each block is fed the previous block's output, so
    // both the state and any drift between the two implementations build up before the check.
    for (int block = 0; block < 16; ++block)
    {
        ours->process (oursOutput.data(), oursOutput.data(), networkBlockSize);
        reference->process (referenceOutput.data(), referenceOutput.data(), networkBlockSize);
        for (size_t i = 0; i < oursOutput.size(); ++i)
        {
            // Written as a negated test so that a NaN on either side also counts as a
            // disagreement.
            if (! (std::abs (oursOutput[i] - referenceOutput[i]) <= 1.0e-4f))
            {
                std::fprintf (stderr, "The Eigen reference and our kernel disagree (%g against %g); not benchmarking.\n",
                              referenceOutput[i], oursOutput[i]);
                // Exits before any benchmark has been registered.
                std::exit (1);
            }
        }
    }
}

/** Shown as time per sample; the summary turns it into cycles. */
void countSamples (benchmark::State& state, int samplesPerIteration)
{
    using benchmark::Counter;
    // The rate flag divides the samples by the time per iteration, and kInvert turns that into
    // time per sample. For example, 256 samples at 25.6 microseconds per iteration show as 100
    // nanoseconds.
    state.counters["time/sample"] = Counter (static_cast<double> (samplesPerIteration),
                                             Counter::kIsIterationInvariantRate | Counter::kInvert);
}

/** Runs process on a fresh copy of the test block each iteration, so the
    input stays realistic while the state carries on. */
template <typename Process>
void runBlocks (benchmark::State& state, Process&& process, std::size_t channels)
{
    // Two different tones, one per channel; mono runs use only the first.
    const std::vector<std::vector<float>> inputs = { testBlock (110.0f), testBlock (165.0f) };
    // Working copies, because process overwrites them in place.
    auto buffers = inputs;

    for (auto _ : state)
    {
        for (std::size_t channel = 0; channel < channels; ++channel)
            std::copy (inputs[channel].begin(), inputs[channel].end(), buffers[channel].begin());
        process (buffers);
        // Stops the compiler from treating the written buffers as unused.
        benchmark::ClobberMemory();
    }
    // Counts 256 samples per iteration for stereo too, so stereo figures are per frame of two
    // samples.
    countSamples (state, networkBlockSize);
}

void networkStep (benchmark::State& state, const LstmKernel* kernel)
{
    auto network = loadedNetwork (*kernel);
    // Processes in place, as the processor runs it.
    runBlocks (state, [&] (auto& buffers) { network->process (buffers[0].data(), buffers[0].data(), networkBlockSize); }, 1);
}

void eigenNetworkStep (benchmark::State& state)
{
    auto reference = loadedReference();
    runBlocks (state, [&] (auto& buffers) { reference->process (buffers[0].data(), buffers[0].data(), networkBlockSize); }, 1);
}

/** The right channel's network on the left one's weights, as in the processor's banks. */
std::unique_ptr<RT_LSTM> sharingWeightsOf (const RT_LSTM& left, const LstmKernel& kernel)
{
    auto right = std::make_unique<RT_LSTM>();
    // Takes the left network's weights instead of loading its own copy.
    right->useWeightsOf (left);
    right->useKernel (kernel);
    return right;
}

/** Both channels' networks of one model, one after the other. */
void stereoStep (benchmark::State& state, const LstmKernel* kernel)
{
    auto left = loadedNetwork (*kernel);
    auto right = sharingWeightsOf (*left, *kernel);
    runBlocks (state, [&] (auto& buffers)
    {
        left->process (buffers[0].data(), buffers[0].data(), networkBlockSize);
        right->process (buffers[1].data(), buffers[1].data(), networkBlockSize);
    }, 2);
}

/** Both channels' networks of one model on one weight stream, as the
    processor runs a stereo block. */
void pairedStereoStep (benchmark::State& state, const LstmKernel* kernel)
{
    auto left = loadedNetwork (*kernel);
    auto right = sharingWeightsOf (*left, *kernel);
    // processPair needs both networks on one weight stream. Without that, the benchmark stops with
    // an error instead of timing something else.
    if (! left->hasSameWeightsAs (*right))
    {
        state.SkipWithError ("the two networks do not share weights; processPair would not pair them");
        return;
    }

    runBlocks (state, [&] (auto& buffers)
    {
        // One call steps both channels over a single pass of the shared weights.
        RT_LSTM::processPair (*left, *right, buffers[0].data(), buffers[1].data(), networkBlockSize);
    }, 2);
}

void eigenStereoStep (benchmark::State& state)
{
    auto left = loadedReference();
    // The reference has no weight sharing, so each channel loads its own copy.
    auto right = loadedReference();
    runBlocks (state, [&] (auto& buffers)
    {
        left->process (buffers[0].data(), buffers[0].data(), networkBlockSize);
        right->process (buffers[1].data(), buffers[1].data(), networkBlockSize);
    }, 2);
}

void loadDocument (benchmark::State& state)
{
    for (auto _ : state)
    {
        // Each iteration times building a fresh network and parsing the document into it.
        auto network = std::make_unique<RT_LSTM>();
        network->load_json (modelDocument());
        // Stops the load from being removed as unused.
        benchmark::DoNotOptimize (network.get());
    }
}

benchmark::internal::Benchmark* withMinimum (benchmark::internal::Benchmark* benchmark)
{
    // Adds the fastest repetition to the statistics computed over repetitions; this is the one the
    // summary reads.
    return benchmark->ComputeStatistics ("min", fastestRepetition);
}

} // namespace

void registerNetworkBenchmarks()
{
    // Runs once, before anything is registered.
    checkTheReferenceAgrees();

    // Paths for which forPath returns null are left out entirely.
    for (auto path : networkKernelPaths)
        if (const auto* kernel = LstmKernel::forPath (path))
            withMinimum (benchmark::RegisterBenchmark (networkStepName (kernelPathName (path)).c_str(), networkStep, kernel));

    withMinimum (benchmark::RegisterBenchmark (networkStepName (eigenName).c_str(), eigenNetworkStep));
    for (auto path : networkKernelPaths)
        if (const auto* kernel = LstmKernel::forPath (path))
            withMinimum (benchmark::RegisterBenchmark (stereoStepName (kernelPathName (path)).c_str(), stereoStep, kernel));
    withMinimum (benchmark::RegisterBenchmark (stereoStepName (eigenName).c_str(), eigenStereoStep));
    for (auto path : networkKernelPaths)
        if (const auto* kernel = LstmKernel::forPath (path))
            withMinimum (benchmark::RegisterBenchmark (pairedStereoStepName (kernelPathName (path)).c_str(), pairedStereoStep, kernel));
    // Loading reports in milliseconds rather than the default unit.
    withMinimum (benchmark::RegisterBenchmark (loadDocumentName.c_str(), loadDocument))->Unit (benchmark::kMillisecond);
}
