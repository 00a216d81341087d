/*
 * Builds RT_LSTM networks from a JSON fixture, optionally with one recurrent weight nudged by one
 * ulp, and binds each network to a kernel path. Stereo input then runs through them in blocks of
 * varying size, either with processPair or with two separate process calls. Outputs are compared
 * bit for bit, or with PyTorch's expected output within 1e-5. The cases cover pairs with the same
 * weights, pairs whose weights differ and pairs on different kernel paths. Further tests check
 * when hasSameWeightsAs reports equal weights.
 */
#include "neural/RTNeuralLSTM.h"
#include "tests/neural/KernelPaths.h"
#include "tests/neural/FixtureFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

// RT_LSTM::processPair, which runs a left and a right network on one weight
// stream, must give each channel what its own process call gives, to the bit,
// on every compiled kernel path; the left channel also follows PyTorch (the
// fixture made by tools/make_lstm_fixtures.py).

namespace
{
using namespace fixtures;
using scorvane::LstmKernel;
using scorvane::LstmKernelPath;

// The allowed deviation of the paired left channel from PyTorch's expected output.
constexpr float torchTolerance = 1.0e-5f;

const std::string& fixtureDocument()
{
    // Read once and kept for the life of the process; every unmodified network is loaded from this
    // same text.
    static const auto text = dataFile ("lstm_1in_model.json").loadFileAsString().toStdString();
    return text;
}

/** The fixture with one recurrent weight nudged by one ulp. */
const std::string& nudgedDocument()
{
    static const auto text = []
    {
        auto document = nlohmann::json::parse (fixtureDocument());
        // Index [17][23] picks one entry of the recurrent weight matrix; nextafter raises its
        // float value by exactly one ulp.
        auto& weight = document["state_dict"]["rec.weight_hh_l0"][17][23];
        weight = std::nextafter (weight.get<float>(), 1.0f);
        // Dumped back to text; the change must survive this round trip for the one-ulp test to see
        // differing weights.
        return document.dump();
    }();
    return text;
}

std::unique_ptr<RT_LSTM> networkFrom (const std::string& document, const LstmKernel& kernel)
{
    auto network = std::make_unique<RT_LSTM>();
    network->load_json (juce::MemoryBlock (document.data(), document.size()));
    // Binds the network to the given kernel path.
    network->useKernel (kernel);
    return network;
}

/** The two channels of a stereo run: the fixture's input on the left, a
    different, louder signal on the right. */
struct StereoInput
{
    std::vector<float> left = readFloats ("lstm_1in_input.f32");
    std::vector<float> right;

    StereoInput()
    {
        // The right channel is the left reversed and scaled by -1.7, so it differs at nearly every
        // sample and is louder.
        std::transform (left.rbegin(), left.rend(), std::back_inserter (right), [] (float x) { return -1.7f * x; });
    }
};

/** Block sizes the processor may hand over, empty and single samples included. */
constexpr int blockSizes[] = { 1, 0, 7, 64, 513, 1, 3, 128, 0, 1000, 31, 256 };

template <typename ProcessBlock>
void runInBlocks (std::vector<float>& left, std::vector<float>& right, ProcessBlock&& processBlock)
{
    const auto total = static_cast<int> (left.size());
    for (int start = 0, block = 0; start < total; ++block)
    {
        // Clamped to what remains; the sizes sum to 2004 per cycle, and a zero block only moves on
        // to the next size.
        const auto size = std::min (blockSizes[static_cast<size_t> (block) % std::size (blockSizes)], total - start);
        processBlock (left.data() + start, right.data() + start, size);
        start += size;
    }
}

testing::AssertionResult bitIdentical (const std::vector<float>& actual, const std::vector<float>& expected)
{
    // Compares the bytes of each sample, so NaNs with equal bits pass and +0 against -0 fails.
    for (size_t i = 0; i < actual.size(); ++i)
        if (std::memcmp (&actual[i], &expected[i], sizeof (float)) != 0)
            return testing::AssertionFailure() << "sample " << i << " is " << actual[i] << ", expected " << expected[i];
    return testing::AssertionSuccess();
}

/** Runs a pair through processPair and an identical pair through two process
    calls per block, and compares both channels bit for bit. */
void expectPairedRunEqualsSeparateRuns (RT_LSTM& pairedLeft, RT_LSTM& pairedRight, RT_LSTM& separateLeft, RT_LSTM& separateRight)
{
    const StereoInput input;
    // Four copies of the input, each processed in place by its own networks.
    auto pairedLeftOut = input.left, pairedRightOut = input.right;
    auto separateLeftOut = input.left, separateRightOut = input.right;

    runInBlocks (pairedLeftOut, pairedRightOut, [&] (float* left, float* right, int n)
                 { RT_LSTM::processPair (pairedLeft, pairedRight, left, right, n); });
    // Each separate network sees the same sequence of blocks as its paired counterpart.
    runInBlocks (separateLeftOut, separateRightOut, [&] (float* left, float* right, int n)
                 {
                     separateLeft.process (left, left, n);
                     separateRight.process (right, right, n);
                 });

    EXPECT_TRUE (bitIdentical (pairedLeftOut, separateLeftOut)) << "left channel";
    EXPECT_TRUE (bitIdentical (pairedRightOut, separateRightOut)) << "right channel";
}

class PairedNetworkPaths : public kernelPaths::PerPathTest
{
};

TEST_P (PairedNetworkPaths, aPairOfOneModelGivesEachChannelExactlyWhatItsOwnProcessCallGives)
{
    auto left = networkFrom (fixtureDocument(), *kernel);
    auto right = networkFrom (fixtureDocument(), *kernel);
    auto separateLeft = networkFrom (fixtureDocument(), *kernel);
    auto separateRight = networkFrom (fixtureDocument(), *kernel);
    // Guards the premise: two channels loaded from one document must compare as sharing weights.
    ASSERT_TRUE (left->hasSameWeightsAs (*right));

    expectPairedRunEqualsSeparateRuns (*left, *right, *separateLeft, *separateRight);
}

TEST_P (PairedNetworkPaths, thePairedLeftChannelFollowsPytorchWhileTheRightOneRunsOtherAudio)
{
    auto left = networkFrom (fixtureDocument(), *kernel);
    auto right = networkFrom (fixtureDocument(), *kernel);
    const StereoInput input;
    const auto expected = readFloats ("lstm_1in_expected.f32");
    ASSERT_EQ (expected.size(), input.left.size());

    auto leftOut = input.left, rightOut = input.right;
    // The right channel runs different audio alongside, which must not leak into the left.
    runInBlocks (leftOut, rightOut, [&] (float* l, float* r, int n) { RT_LSTM::processPair (*left, *right, l, r, n); });

    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR (leftOut[i], expected[i], torchTolerance) << "sample " << i;
}

TEST_P (PairedNetworkPaths, aPairWhoseWeightsDifferByOneUlpFallsBackToEachNetworksOwnWeights)
{
    auto left = networkFrom (fixtureDocument(), *kernel);
    auto right = networkFrom (nudgedDocument(), *kernel);
    auto separateLeft = networkFrom (fixtureDocument(), *kernel);
    auto separateRight = networkFrom (nudgedDocument(), *kernel);
    // The one-ulp difference must be detected, so the pair cannot share one weight stream.
    ASSERT_FALSE (left->hasSameWeightsAs (*right));

    expectPairedRunEqualsSeparateRuns (*left, *right, *separateLeft, *separateRight);
}

INSTANTIATE_TEST_SUITE_P (EveryCompiledPath, PairedNetworkPaths, kernelPaths::all(), kernelPaths::name);

TEST (PairedNetworks, aPairOnDifferentKernelPathsKeepsEachChannelOnItsOwnPath)
{
    const auto& fastest = LstmKernel::fastest();
    const auto& portable = *LstmKernel::forPath (LstmKernelPath::portable);
    // The paths are compared by address; when only the portable path runs, there is no second path
    // to pair with.
    if (&fastest == &portable)
        GTEST_SKIP() << "only the portable path runs here";

    auto left = networkFrom (fixtureDocument(), fastest);
    auto right = networkFrom (fixtureDocument(), portable);
    auto separateLeft = networkFrom (fixtureDocument(), fastest);
    auto separateRight = networkFrom (fixtureDocument(), portable);

    expectPairedRunEqualsSeparateRuns (*left, *right, *separateLeft, *separateRight);
}

TEST (PairedNetworks, weightsCompareEqualOnlyWhenLoadedFromTheSameDocumentOrNeverLoaded)
{
    const auto& kernel = LstmKernel::fastest();
    const auto fixture = networkFrom (fixtureDocument(), kernel);
    const auto fixtureAgain = networkFrom (fixtureDocument(), kernel);
    const auto nudged = networkFrom (nudgedDocument(), kernel);
    const auto neverLoaded = std::make_unique<RT_LSTM>();
    const auto alsoNeverLoaded = std::make_unique<RT_LSTM>();

    // Two loads of one document compare equal, and so do two networks that were never loaded; a
    // one-ulp change, or a loaded network against an unloaded one, does not.
    EXPECT_TRUE (fixture->hasSameWeightsAs (*fixtureAgain));
    EXPECT_TRUE (neverLoaded->hasSameWeightsAs (*alsoNeverLoaded));
    EXPECT_FALSE (fixture->hasSameWeightsAs (*nudged));
    EXPECT_FALSE (fixture->hasSameWeightsAs (*neverLoaded));
}

TEST (PairedNetworks, reloadingTheOtherChannelsDocumentMakesThePairMatch)
{
    const auto& kernel = LstmKernel::fastest();
    auto left = networkFrom (fixtureDocument(), kernel);
    auto right = networkFrom (nudgedDocument(), kernel);

    // Reloading replaces the nudged weights, so the comparison follows the most recent load.
    right->load_json (juce::MemoryBlock (fixtureDocument().data(), fixtureDocument().size()));
    EXPECT_TRUE (left->hasSameWeightsAs (*right));
}

} // namespace
