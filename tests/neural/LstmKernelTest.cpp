/*
 * Tests each compiled kernel path against a double-precision reference. Random float weights are
 * written, value for value, into the kernel's weight layout and into the reference, and both are
 * fed an 8000-sample input mixing music-like signals, saturating ±100 swings, subnormals, silence
 * and clicks. Outputs are compared with a tolerance that grows with the input. Further tests check
 * that a NaN poisons the state until reset, that the paired step matches two single runs bit for
 * bit, and that dispatch picks the widest path available. State carries over between calls, so
 * each test starts from freshly constructed state.
 */
#include "neural/LstmKernel.h"
#include "tests/neural/DoublePrecisionLstm.h"
#include "tests/neural/KernelPaths.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

// Every instruction-set path of the network kernel that this build and CPU
// have, against PyTorch's LSTM equations evaluated in double precision.

namespace
{
using scorvane::LstmKernel;
using scorvane::LstmKernelPath;
using scorvane::LstmNetworkWeights;
using scorvane::LstmState;
using testReference::DoublePrecisionLstm;

constexpr std::size_t hiddenSize = scorvane::lstmHiddenSize;
constexpr std::size_t gateSize = 4 * hiddenSize;

/** The network's output may differ from double precision by this much, plus
    the rounding of the residual add for a large input. Single-precision
    arithmetic itself accounts for up to about 1e-6 on this input. */
constexpr double outputTolerance = 3.0e-6;

/** The same random float weights in the kernel's network and in the reference. */
template <std::size_t NumInputs>
struct NetworkUnderTest
{
    std::unique_ptr<LstmNetworkWeights<NumInputs>> weights = std::make_unique<LstmNetworkWeights<NumInputs>>();
    LstmState state;
    std::unique_ptr<DoublePrecisionLstm<NumInputs>> reference = std::make_unique<DoublePrecisionLstm<NumInputs>>();

    explicit NetworkUnderTest (unsigned seed)
    {
        using Layer = decltype (weights->lstm);
        auto inputWeights = std::make_unique<typename Layer::InputWeights>();
        auto recurrentWeights = std::make_unique<typename Layer::RecurrentWeights>();
        typename Layer::Bias bias {};
        std::array<float, hiddenSize> denseWeights {};

        // Twice PyTorch's default range: the gates swing well into saturation
        // on loud input without the network turning chaotic.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> weight (-0.3f, 0.3f);

        for (std::size_t row = 0; row < gateSize; ++row)
        {
            for (std::size_t k = 0; k < NumInputs; ++k)
                reference->inputWeights[row][k] = (*inputWeights)[k][row] = weight (random);
            for (std::size_t j = 0; j < hiddenSize; ++j)
                reference->recurrentWeights[row][j] = (*recurrentWeights)[j][row] = weight (random);
            reference->bias[row] = bias[row] = weight (random);
        }
        for (std::size_t u = 0; u < hiddenSize; ++u)
            reference->denseWeights[u] = denseWeights[u] = 2.0f * weight (random);
        // 0.125 is exact in float, so both sides share the same dense bias.
        reference->denseBias = 0.125;

        weights->lstm.setWeights (*inputWeights, *recurrentWeights, bias);
        weights->dense.setWeights (denseWeights, 0.125f);
    }
};

/** Quiet and loud music-like stretches, held and alternating +-100 (every gate
    saturated), subnormal values, silence and clicks. */
std::vector<float> variedInput()
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> input;

    auto append = [&] (int count, auto sample)
    {
        for (int i = 0; i < count; ++i)
            input.push_back (sample (i));
    };

    append (2000, [&] (int i) { return 0.5f * std::sin (0.031f * i) + 0.05f * noise (random); });
    // Holds +100 or -100 for 100 samples at a time, in four stretches.
    append (400, [&] (int i) { return (i / 100) % 2 == 0 ? 100.0f : -100.0f; });
    // Flips sign every sample.
    append (300, [&] (int i) { return i % 2 == 0 ? 100.0f : -100.0f; });
    // Scales noise below 2^-126, the smallest normal float, so these values are subnormal; at i %
    // 24 == 23 the scale is 2^-149 and many of them round to zero.
    append (600, [&] (int i) { return std::ldexp (noise (random), -126 - i % 24); });
    // Clicks at i = 0, 97, 194, 291, 388 and 485, with silence elsewhere.
    append (500, [&] (int i) { return i % 97 == 0 ? 1.0f : 0.0f; });
    append (2000, [&] (int) { return 3.0f * noise (random); });
    append (200, [&] (int) { return 100.0f * noise (random); });
    append (2000, [&] (int i) { return 0.9f * std::sin (0.002f * i) * std::sin (0.2f * i); });
    return input;
}

testing::AssertionResult closeToReference (const std::vector<float>& actual, const std::vector<double>& expected,
                                           const std::vector<float>& input)
{
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        // The 2^-23 share of the input allows for rounding the residual add: at an input of 100 it
        // adds about 1.2e-5 to the 3e-6 base.
        const auto tolerance = outputTolerance + std::abs (input[i]) * std::ldexp (1.0, -23);
        // Written as a negated <= so that a NaN output fails.
        if (! (std::abs (actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure() << "sample " << i << " (input " << input[i] << ") is " << actual[i]
                                               << ", expected " << expected[i];
    }
    return testing::AssertionSuccess();
}

class LstmKernelPaths : public kernelPaths::PerPathTest
{
};

TEST_P (LstmKernelPaths, oneInputResidualProcessingFollowsTheDoublePrecisionLstmThroughSaturationAndSubnormals)
{
    NetworkUnderTest<1> networks (1);
    const auto input = variedInput();

    std::vector<double> expected;
    for (const auto x : input)
        expected.push_back (networks.reference->step (&x) + x);

    // In place, in blocks of uneven sizes, state carried across them.
    auto output = input;
    // The sizes sum to 713 per cycle; a zero block leaves start where it is and only moves on to
    // the next size.
    const int blockSizes[] = { 1, 64, 7, 512, 0, 129 };
    for (std::size_t start = 0, block = 0; start < output.size(); ++block)
    {
        const auto size = std::min<std::size_t> (static_cast<std::size_t> (blockSizes[block % std::size (blockSizes)]), output.size() - start);
        // Input and output are the same pointer, so this exercises in-place processing with the
        // state carried from block to block.
        kernel->processResidual (*networks.weights, networks.state, output.data() + start, output.data() + start, static_cast<int> (size));
        start += size;
    }

    EXPECT_TRUE (closeToReference (output, expected, input));
}

TEST_P (LstmKernelPaths, twoInputStepsFollowTheDoublePrecisionLstm)
{
    NetworkUnderTest<2> networks (2);
    const auto input = variedInput();

    std::vector<float> output;
    std::vector<double> expected;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        // The second input is a slow sine between -0.25 and 0.75.
        const float frame[] = { input[i], 0.25f + 0.5f * std::sin (0.001f * static_cast<float> (i)) };
        expected.push_back (networks.reference->step (frame));
        output.push_back (kernel->forwardTwoInputs (*networks.weights, networks.state, frame));
    }

    // There is no residual here, so all-zero inputs keep the tolerance at the flat 3e-6.
    EXPECT_TRUE (closeToReference (output, expected, std::vector<float> (input.size(), 0.0f)));
}

TEST_P (LstmKernelPaths, aNanInputPoisonsTheStateAsInPytorchAndResetClearsIt)
{
    NetworkUnderTest<1> networks (3);
    const std::vector<float> input { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.5f, -0.25f };
    auto output = input;

    // The NaN at index 1 enters the recurrent state, so every later sample is NaN too, while
    // sample 0 is computed before it.
    kernel->processResidual (*networks.weights, networks.state, output.data(), output.data(), static_cast<int> (output.size()));
    EXPECT_FALSE (std::isnan (output[0]));
    EXPECT_TRUE (std::isnan (output[1]) && std::isnan (output[2]) && std::isnan (output[3]));

    networks.state.reset();
    auto afterReset = input[0];
    kernel->processResidual (*networks.weights, networks.state, &afterReset, &afterReset, 1);
    // Exact equality: after reset, the first sample must come out just as it did from freshly
    // constructed state.
    EXPECT_EQ (afterReset, output[0]);
}

TEST_P (LstmKernelPaths, aPairedStepGivesEachStateExactlyWhatItsOwnStepsGive)
{
    // Chosen only where it measures faster (pairingIsFaster), but kept exact
    // on every path, so that it can be chosen wherever a core gains from it.
    NetworkUnderTest<1> networks (4);
    const auto input = variedInput();
    // The right channel is the input reversed, so the two states differ throughout.
    std::vector<float> pairLeft = input, pairRight (input.rbegin(), input.rend());
    auto singleLeft = pairLeft, singleRight = pairRight;
    LstmState pairLeftState, pairRightState, singleLeftState, singleRightState;

    const int blockSizes[] = { 1, 64, 0, 333, 512 };
    for (std::size_t start = 0, block = 0; start < input.size(); ++block)
    {
        const auto n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (blockSizes[block % std::size (blockSizes)]),
                                                                input.size() - start));
        kernel->processResidualPair (*networks.weights, pairLeftState, pairRightState,
                                     pairLeft.data() + start, pairRight.data() + start, n);
        // Each single run has its own state and its own copy of the data, processed in place like
        // the pair.
        kernel->processResidual (*networks.weights, singleLeftState, singleLeft.data() + start, singleLeft.data() + start, n);
        kernel->processResidual (*networks.weights, singleRightState, singleRight.data() + start, singleRight.data() + start, n);
        start += static_cast<std::size_t> (n);
    }

    const auto bytes = input.size() * sizeof (float);
    // Compared as bytes, so the results must match bit for bit, NaNs and signed zeros included.
    EXPECT_EQ (0, std::memcmp (pairLeft.data(), singleLeft.data(), bytes)) << "left";
    EXPECT_EQ (0, std::memcmp (pairRight.data(), singleRight.data(), bytes)) << "right";
}

INSTANTIATE_TEST_SUITE_P (EveryCompiledPath, LstmKernelPaths, kernelPaths::all(), kernelPaths::name);

TEST (LstmKernelDispatch, theDispatchedPathIsTheWidestThisCpuRuns)
{
    const auto& fastest = LstmKernel::fastest();
    // The dispatched kernel must be the very object that forPath returns for its path.
    EXPECT_EQ (LstmKernel::forPath (fastest.path), &fastest);

    // Walks the paths from widest down; every path wider than the dispatched one must be
    // unavailable, and the walk stops on reaching it.
    for (auto wider : { LstmKernelPath::avx512, LstmKernelPath::avx2, LstmKernelPath::sse2 })
    {
        if (wider == fastest.path)
            break;
        EXPECT_EQ (LstmKernel::forPath (wider), nullptr) << "a wider path than " << fastest.name << " runs here";
    }
}

} // namespace
