/*
 * Tests RT_LSTM loading and processing against PyTorch fixtures. A one-input network is run
 * through process in blocks, and a two-input network is fed one conditioning value per block; both
 * are compared within 1e-5. Hand-built JSON documents start from an all-zero network of the shape
 * the loader expects. A probe network echoes back the conditioning value it was fed, so the ramp
 * between block values can be checked. Output buffers start as NaN so that any unwritten sample
 * shows up, and a malformed document must throw a specific exception type while leaving the
 * previously loaded network answering as before.
 */
#include "neural/RTNeuralLSTM.h"
#include "tests/neural/FixtureFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The networks are checked against PyTorch outputs made by
// tools/make_lstm_fixtures.py (double precision, same float32 weights).

namespace
{
using namespace fixtures;
using json = nlohmann::json;

// Must match the hidden size the loader accepts, since zeroDocument builds its shapes from it.
constexpr size_t hiddenSize = 40;
constexpr size_t gateSize = 4 * hiddenSize;
constexpr float torchTolerance = 1.0e-5f;

juce::MemoryBlock toBlock (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

/** A one-input network and its expected output for a fixed input. */
struct PlainRun
{
    // The fixture text and float arrays are read when the run object is built.
    std::string document = readText ("lstm_1in_model.json");
    std::vector<float> input = readFloats ("lstm_1in_input.f32");
    std::vector<float> expected = readFloats ("lstm_1in_expected.f32");
};

/** A two-input network driven block by block with one conditioning value per block. */
struct ConditionedRun
{
    std::string document = readText ("lstm_2in_model.json");
    std::vector<float> input = readFloats ("lstm_2in_input.f32");
    std::vector<float> fedConditioning = readFloats ("lstm_2in_conditioning.f32");
    std::vector<float> expected = readFloats ("lstm_2in_expected.f32");
    std::vector<int> blockSizes;
    std::vector<float> blockValues;

    ConditionedRun()
    {
        // Two parallel lists: block_sizes gives the number of samples in each block, and
        // block_values the conditioning value fed with that block.
        const auto blocks = json::parse (readText ("lstm_2in_blocks.json"));
        blockSizes = blocks.at ("block_sizes").get<std::vector<int>>();
        blockValues = blocks.at ("block_values").get<std::vector<float>>();
    }
};

const PlainRun& plainRun()
{
    // Built once on first use and shared by every test, so the files are read only once.
    static const PlainRun run;
    return run;
}

const ConditionedRun& conditionedRun()
{
    static const ConditionedRun run;
    return run;
}

/** Every weight 0, shapes as the loader expects; tests set the few they need. */
json zeroDocument (int inputSize)
{
    json document;
    // With skip 1 the output includes the input: with every weight zero, the output is the input
    // plus the dense bias, as a later test shows.
    document["model_data"] = { { "model", "SimpleRNN" }, { "input_size", inputSize }, { "skip", 1 },
                               { "output_size", 1 },     { "unit_type", "LSTM" },      { "num_layers", 1 },
                               { "hidden_size", hiddenSize }, { "bias_fl", true } };

    auto& weights = document["state_dict"];
    // PyTorch shapes: 4 * hiddenSize gate rows, each with one column per input.
    weights["rec.weight_ih_l0"] = std::vector<std::vector<float>> (gateSize, std::vector<float> (static_cast<size_t> (inputSize), 0.0f));
    weights["rec.weight_hh_l0"] = std::vector<std::vector<float>> (gateSize, std::vector<float> (hiddenSize, 0.0f));
    // Two bias vectors of gate length; the overflow case in the malformed-document test shows that
    // the loader sums them per row.
    weights["rec.bias_ih_l0"] = std::vector<float> (gateSize, 0.0f);
    weights["rec.bias_hh_l0"] = std::vector<float> (gateSize, 0.0f);
    weights["lin.weight"] = std::vector<std::vector<float>> (1, std::vector<float> (hiddenSize, 0.0f));
    weights["lin.bias"] = std::vector<float> { 0.0f };
    return document;
}

/** A two-input network whose output is the conditioning value it was fed.
    Unit 0 has its input and output gates wide open and its forget gate shut,
    so its hidden state is tanh (tanh (k * conditioning)), which for a small k
    is k * conditioning to within 1e-6; the dense layer divides k out again.
    The other units stay at 0, and the audio input is not connected. */
json conditioningProbeDocument()
{
    constexpr float k = 1.0e-3f;
    auto document = zeroDocument (2);
    auto& weights = document["state_dict"];
    weights["rec.bias_ih_l0"][0] = 30.0f;             // input gate
    weights["rec.bias_ih_l0"][hiddenSize] = -30.0f;   // forget gate
    weights["rec.weight_ih_l0"][2 * hiddenSize][1] = k; // candidate, from the conditioning
    weights["rec.bias_hh_l0"][3 * hiddenSize] = 30.0f; // output gate
    weights["lin.weight"][0][0] = 1.0f / k;
    return document;
}

void load (RT_LSTM& network, const std::string& document)
{
    network.load_json (toBlock (document));
}

std::unique_ptr<RT_LSTM> loadedNetwork (const std::string& document)
{
    auto network = std::make_unique<RT_LSTM>();
    load (*network, document);
    return network;
}

std::vector<float> unwritten (size_t size)
{
    // NaN marks a sample the network never wrote, which both matches and isnan checks catch.
    return std::vector<float> (size, std::numeric_limits<float>::quiet_NaN());
}

/** Runs the plain operation over the whole input, in blocks whose sizes cycle
    through a fixed list that includes empty blocks. */
std::vector<float> processPlain (RT_LSTM& network, const std::vector<float>& input, bool inPlace)
{
    // The sizes sum to 2003 per cycle, with two empty blocks and one single-sample block.
    static const int blockSizes[] = { 1, 0, 7, 64, 513, 3, 128, 0, 1000, 31, 256 };

    auto output = inPlace ? input : unwritten (input.size());
    const auto total = static_cast<int> (input.size());

    int start = 0;
    for (size_t block = 0; start < total; ++block)
    {
        // Clamped to what remains, so the last block may be shorter than listed.
        const auto size = std::min (blockSizes[block % std::size (blockSizes)], total - start);
        // In place reads from the output buffer itself, which already holds the input.
        const auto* source = inPlace ? output.data() + start : input.data() + start;
        network.process (source, output.data() + start, size);
        start += size;
    }
    return output;
}

/** Runs the conditioned operation over the whole input in the fixture's blocks. */
std::vector<float> processConditioned (RT_LSTM& network, const ConditionedRun& run, const std::vector<float>& input, bool inPlace)
{
    auto output = inPlace ? input : unwritten (input.size());
    int start = 0;

    for (size_t block = 0; block < run.blockSizes.size(); ++block)
    {
        const auto size = run.blockSizes[block];
        const auto* source = inPlace ? output.data() + start : input.data() + start;
        // One conditioning value per block; the fixture's block sizes set where each block begins.
        network.process (source, run.blockValues[block], output.data() + start, size);
        start += size;
    }
    return output;
}

testing::AssertionResult matches (const std::vector<float>& actual, const std::vector<float>& expected, float tolerance)
{
    // A length mismatch is reported before any sample is compared.
    if (actual.size() != expected.size())
        return testing::AssertionFailure() << actual.size() << " samples, expected " << expected.size();

    for (size_t i = 0; i < actual.size(); ++i)
        if (! (std::abs (actual[i] - expected[i]) <= tolerance))
            return testing::AssertionFailure() << "sample " << i << " is " << actual[i] << ", expected " << expected[i];

    return testing::AssertionSuccess();
}

std::string withInputSize (const std::string& document, const json& inputSize)
{
    auto parsed = json::parse (document);
    // Accepts any JSON value, so tests can pass booleans, fractions or out-of-range integers as
    // the input size.
    parsed["model_data"]["input_size"] = inputSize;
    return parsed.dump();
}

/** Runs the fixture of the network's input count from its start. */
testing::AssertionResult answersLikeTorch (RT_LSTM& network, int inputSize)
{
    // Starts at the fixture's first sample, so the network must be freshly loaded or reset; any
    // input count other than 1 uses the two-input fixture.
    if (inputSize == 1)
        return matches (processPlain (network, plainRun().input, false), plainRun().expected, torchTolerance);

    const auto& run = conditionedRun();
    return matches (processConditioned (network, run, run.input, false), run.expected, torchTolerance);
}

/** The text with the first occurrence of `what` replaced. */
std::string replaced (std::string text, const std::string& what, const std::string& with)
{
    const auto position = text.find (what);
    if (position == std::string::npos)
        throw std::logic_error ("no " + what + " in the document");
    return text.replace (position, what.size(), with);
}

template <typename Exception>
bool isA (const std::exception& e)
{
    // True when e is an Exception or derives from one.
    return dynamic_cast<const Exception*> (&e) != nullptr;
}
} // namespace

TEST (RtLstmAgainstTorch, plainOperationMatchesTorchInBlocksOfVariedSizesInPlaceAndOutOfPlace)
{
    const auto& run = plainRun();
    ASSERT_EQ (run.input.size(), run.expected.size());

    for (auto inPlace : { false, true })
    {
        // Each pass loads its own network, since state carries across process calls.
        SCOPED_TRACE (inPlace ? "in place" : "out of place");
        auto network = loadedNetwork (run.document);
        EXPECT_EQ (network->input_size, 1);
        EXPECT_TRUE (matches (processPlain (*network, run.input, inPlace), run.expected, torchTolerance));
    }
}

TEST (RtLstmAgainstTorch, conditionedOperationMatchesTorchWithTheValueRampedAcrossEachBlock)
{
    const auto& run = conditionedRun();
    ASSERT_EQ (run.input.size(), run.expected.size());

    for (auto inPlace : { false, true })
    {
        SCOPED_TRACE (inPlace ? "in place" : "out of place");
        auto network = loadedNetwork (run.document);
        EXPECT_EQ (network->input_size, 2);
        EXPECT_TRUE (matches (processConditioned (*network, run, run.input, inPlace), run.expected, torchTolerance));
        // The network keeps the value of the last block it was fed.
        EXPECT_EQ (network->last_conditioning, run.blockValues.back());
    }
}

TEST (RtLstmAgainstTorch, resetAfterARunMakesTheNetworkAnswerAsIfFreshlyLoaded)
{
    const auto& run = plainRun();
    auto network = loadedNetwork (run.document);
    processPlain (*network, run.input, false);

    // A reset after a full run must return the state to what answersLikeTorch expects from a fresh
    // load.
    network->reset();
    EXPECT_TRUE (answersLikeTorch (*network, 1));
}

TEST (RtLstmAgainstTorch, resetOfATwoInputNetworkClearsItsStateButKeepsTheLastConditioning)
{
    const auto& run = conditionedRun();
    auto network = loadedNetwork (run.document);
    processConditioned (*network, run, run.input, false);

    network->reset();
    // Reset leaves the conditioning value alone, so without the next call the first block would
    // ramp from the old value.
    EXPECT_EQ (network->last_conditioning, run.blockValues.back());

    // The fixture's first block ramps from 0: an empty block brings the value back there.
    network->process (nullptr, 0.0f, nullptr, 0);
    EXPECT_TRUE (answersLikeTorch (*network, 2));
}

TEST (RtLstmConditioning, firstBlockRampsFromZeroToTheValueAndAnUnchangedValueIsFedAsIs)
{
    auto network = loadedNetwork (conditioningProbeDocument().dump());
    const std::vector<float> silence (4, 0.0f);
    auto fed = unwritten (4);

    network->process (silence.data(), 1.0f, fed.data(), 4);
    // A fresh network starts at 0, so the four samples ramp evenly: sample n of N gets 1 * (n + 1)
    // / N, which gives 0.25, 0.5, 0.75 and 1.0.
    EXPECT_TRUE (matches (fed, { 0.25f, 0.5f, 0.75f, 1.0f }, torchTolerance));

    network->process (silence.data(), 1.0f, fed.data(), 4);
    // The same value again means no ramp: every sample gets 1.0.
    EXPECT_TRUE (matches (fed, { 1.0f, 1.0f, 1.0f, 1.0f }, torchTolerance));
}

TEST (RtLstmConditioning, everySampleIsFedTheRampComputedInSinglePrecision)
{
    const auto& run = conditionedRun();
    auto network = loadedNetwork (conditioningProbeDocument().dump());
    const std::vector<float> silence (run.input.size(), 0.0f);

    // With silence as the audio, the probe's output is just the conditioning fed to each sample,
    // compared here with the fixture's float ramp.
    EXPECT_TRUE (matches (processConditioned (*network, run, silence, false), run.fedConditioning, torchTolerance));
}

TEST (RtLstmConditioning, anEmptyBlockWritesNothingButTheNextBlockStartsFromItsValue)
{
    for (auto emptySize : { 0, -3 })
    {
        SCOPED_TRACE (emptySize);
        auto network = loadedNetwork (conditioningProbeDocument().dump());
        const std::vector<float> silence (3, 0.0f);
        auto fed = unwritten (3);

        // A size of 0 or -3 must leave the buffer untouched, yet record 0.8 as the current value.
        network->process (silence.data(), 0.8f, fed.data(), emptySize);
        EXPECT_TRUE (std::isnan (fed[0]));
        EXPECT_EQ (network->last_conditioning, 0.8f);

        network->process (silence.data(), 0.8f, fed.data(), 3);
        // Because 0.8 was recorded, the next block has nothing to ramp across.
        EXPECT_TRUE (matches (fed, { 0.8f, 0.8f, 0.8f }, torchTolerance));
    }
}

TEST (RtLstmProcessing, blocksOfZeroOrNegativeLengthWriteNothing)
{
    auto network = loadedNetwork (plainRun().document);
    const std::vector<float> input { 0.5f, -0.5f };

    for (auto size : { 0, -1 })
    {
        auto output = unwritten (2);
        network->process (input.data(), output.data(), size);
        // Both samples are still NaN: nothing was written.
        EXPECT_TRUE (std::isnan (output[0]) && std::isnan (output[1])) << size;
    }
}

TEST (RtLstmProcessing, anAllZeroNetworkWithADenseBiasAddsTheBiasToEverySample)
{
    auto document = zeroDocument (1);
    document["state_dict"]["lin.bias"][0] = 0.5f;
    auto network = loadedNetwork (document.dump());

    const std::vector<float> input { 0.0f, 1.0f, -5.0f, 0.25f, 3.0e-3f, -0.5f };
    auto output = unwritten (input.size());
    network->process (input.data(), output.data(), static_cast<int> (input.size()));

    // With every LSTM weight zero, the cell and hidden state stay 0, so the output is the dense
    // bias plus the input: 1.0 becomes 1.5 and -5.0 becomes -4.5.
    for (size_t i = 0; i < input.size(); ++i)
        EXPECT_FLOAT_EQ (output[i], input[i] + 0.5f) << "sample " << i;
}

TEST (RtLstmLoading, aNetworkWithoutLoadedWeightsPassesAudioThroughBothOperations)
{
    const std::vector<float> input { 0.0f, 0.3f, -1.0f, 5.0f, -0.001f };
    const auto size = static_cast<int> (input.size());

    RT_LSTM network;
    // A network that was never loaded reports one input.
    EXPECT_EQ (network.input_size, 1);

    auto plain = unwritten (input.size());
    network.process (input.data(), plain.data(), size);
    // Exact equality: without weights, the input passes straight through.
    EXPECT_EQ (plain, input);

    auto conditioned = unwritten (input.size());
    network.process (input.data(), 0.7f, conditioned.data(), size);
    EXPECT_EQ (conditioned, input);
}

TEST (RtLstmLoading, inputSizeTrueLoadsAOneInputNetworkAnd2Point7ATwoInputNetwork)
{
    auto oneInput = loadedNetwork (withInputSize (plainRun().document, true));
    // true is read as one input.
    EXPECT_EQ (oneInput->input_size, 1);
    EXPECT_TRUE (answersLikeTorch (*oneInput, 1));

    auto twoInputs = loadedNetwork (withInputSize (conditionedRun().document, 2.7));
    // 2.7 is read as two inputs.
    EXPECT_EQ (twoInputs->input_size, 2);
    EXPECT_TRUE (answersLikeTorch (*twoInputs, 2));
}

TEST (RtLstmLoading, aMalformedDocumentThrowsAndLeavesTheLoadedNetworkAsItWas)
{
    using parse_error = json::parse_error;
    using out_of_range = json::out_of_range;
    using type_error = json::type_error;

    // A torch network is loaded first. Each bad document is made from an
    // all-zero network of the same input count with a dense bias, so that any
    // weight it managed to write would change the output.
    struct Case
    {
        const char* name;
        int loadedInputs;
        // Builds the bad text from the valid all-zero document with loadedInputs inputs.
        std::function<std::string (json)> makeText;
        // Tells whether the thrown exception has the expected type.
        bool (*isExpectedError) (const std::exception&);
    };

    // The cases cover unparsable text, missing members, wrong types, wrong shapes and out-of-range
    // values. input_size 4294967297 is 2^32 + 1, which wraps to 1 as an int. 1e39 exceeds the
    // float maximum of about 3.4e38, and 3e38 + 3e38 overflows float once the two biases are
    // summed. 1e400 exceeds double and fails in the parser. Large unread members, deep nesting and
    // text over 16 MiB are also rejected. The row erased in one case, index 159, is the last of
    // the 160 gate rows.
    const Case cases[] = {
        { "empty text", 1, [] (json) { return std::string(); }, isA<parse_error> },
        { "cut off half way", 1, [] (json d) { auto t = d.dump(); return t.substr (0, t.size() / 2); }, isA<parse_error> },
        { "garbage after the root object", 1, [] (json d) { return d.dump() + " x"; }, isA<parse_error> },
        { "a comment", 1, [] (json d) { return "// trained\n" + d.dump(); }, isA<parse_error> },
        { "no state_dict", 1, [] (json d) { d.erase ("state_dict"); return d.dump(); }, isA<out_of_range> },
        { "no lin.bias", 1, [] (json d) { d["state_dict"].erase ("lin.bias"); return d.dump(); }, isA<out_of_range> },
        { "no rec.weight_hh_l0", 2, [] (json d) { d["state_dict"].erase ("rec.weight_hh_l0"); return d.dump(); }, isA<out_of_range> },
        { "no model_data", 1, [] (json d) { d.erase ("model_data"); return d.dump(); }, isA<MalformedModelDocument> },
        { "no input_size", 1, [] (json d) { d["model_data"].erase ("input_size"); return d.dump(); }, isA<MalformedModelDocument> },
        { "input_size as text", 1, [] (json d) { d["model_data"]["input_size"] = "1"; return d.dump(); }, isA<type_error> },
        { "lin.weight one short", 1, [] (json d) { d["state_dict"]["lin.weight"][0].erase (0); return d.dump(); }, isA<MalformedModelDocument> },
        { "rec.weight_hh_l0 one row short", 1, [] (json d) { d["state_dict"]["rec.weight_hh_l0"].erase (0); return d.dump(); }, isA<MalformedModelDocument> },
        { "a rec.weight_hh_l0 row one short", 2, [] (json d) { d["state_dict"]["rec.weight_hh_l0"][159].erase (0); return d.dump(); }, isA<MalformedModelDocument> },
        { "rec.bias_ih_l0 one short", 1, [] (json d) { d["state_dict"]["rec.bias_ih_l0"].erase (0); return d.dump(); }, isA<MalformedModelDocument> },
        { "input_size 2 over one-input weights", 1, [] (json d) { d["model_data"]["input_size"] = 2; return d.dump(); }, isA<MalformedModelDocument> },
        { "a weight written as text", 1, [] (json d) { d["state_dict"]["lin.bias"][0] = "0.5"; return d.dump(); }, isA<type_error> },
        { "a number where a weight list belongs", 2, [] (json d) { d["state_dict"]["rec.bias_hh_l0"] = 0.5; return d.dump(); }, isA<type_error> },
        { "input_size 0", 1, [] (json d) { return withInputSize (d.dump(), 0); }, isA<MalformedModelDocument> },
        { "input_size 4", 2, [] (json d) { return withInputSize (d.dump(), 4); }, isA<MalformedModelDocument> },
        { "input_size -1", 1, [] (json d) { return withInputSize (d.dump(), -1); }, isA<MalformedModelDocument> },
        { "input_size false", 1, [] (json d) { return withInputSize (d.dump(), false); }, isA<MalformedModelDocument> },
        { "input_size 0.9", 1, [] (json d) { return withInputSize (d.dump(), 0.9); }, isA<MalformedModelDocument> },
        { "input_size 2^32 + 1, which wraps to 1 as an int", 1, [] (json d) { return withInputSize (d.dump(), 4294967297LL); }, isA<MalformedModelDocument> },
        { "a weight beyond float range (1e39)", 1, [] (json d) { return replaced (d.dump(), "\"lin.bias\":[0.5]", "\"lin.bias\":[1e39]"); }, isA<MalformedModelDocument> },
        { "biases whose sum overflows", 1, [] (json d) { d["state_dict"]["rec.bias_ih_l0"][3] = 3.0e38; d["state_dict"]["rec.bias_hh_l0"][3] = 3.0e38; return d.dump(); }, isA<MalformedModelDocument> },
        { "a weight of 2e6", 2, [] (json d) { d["state_dict"]["lin.weight"][0][7] = 2.0e6; return d.dump(); }, isA<MalformedModelDocument> },
        { "a number too large for a double", 1, [] (json d) { return replaced (d.dump(), "\"lin.bias\":[0.5]", "\"lin.bias\":[1e400]"); }, isA<out_of_range> },
        { "an unread member nested 65 deep", 1, [] (json d) { return replaced (d.dump(), "{", "{\"deep\": " + std::string (65, '[') + std::string (65, ']') + ", "); }, isA<MalformedModelDocument> },
        { "an unread member with 2^20 values", 1, [] (json d) { d["padding"] = std::vector<int> (1 << 20, 0); return d.dump(); }, isA<MalformedModelDocument> },
        { "more than 16 MiB", 1, [] (json d) { return d.dump() + std::string (16 * 1024 * 1024, ' '); }, isA<MalformedModelDocument> },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto other = zeroDocument (c.loadedInputs);
        other["state_dict"]["lin.bias"][0] = 0.5f;
        // The text is built outside the try block, so an error while building it is not mistaken
        // for a load error.
        const auto badDocument = toBlock (c.makeText (other));

        // A real network of the same input count is loaded first, so a partial load would change
        // its output.
        auto network = loadedNetwork (c.loadedInputs == 1 ? plainRun().document : conditionedRun().document);
        try
        {
            network->load_json (badDocument);
            // Reached only if load_json returned normally.
            ADD_FAILURE() << "no exception";
        }
        catch (const std::exception& e)
        {
            EXPECT_TRUE (c.isExpectedError (e)) << e.what();
        }

        // A failed load must keep both the input count and every weight of the network loaded
        // before it.
        EXPECT_EQ (network->input_size, c.loadedInputs);
        EXPECT_TRUE (answersLikeTorch (*network, c.loadedInputs));
    }
}
