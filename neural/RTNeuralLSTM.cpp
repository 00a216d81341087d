/*
 * Loads LSTM model documents into one of three fixed-shape networks and runs them sample by
 * sample. load_json parses and bounds the document, reads the state_dict entries sized for the
 * named input count, transposes them into the layer's layout and swaps in a fresh shared weight
 * object, then refreshes a fingerprint over all three networks. The plain process runs the
 * one-input network through the selected kernel and adds the input back. The conditioned overload
 * feeds a ramped second input to the two-input network. processPair lets both channels share one
 * weight stream when their fingerprints and kernel match; a network holding no weights copies
 * input to output.
 */
#include "neural/RTNeuralLSTM.h"

#include "neural/ModelDocumentParser.h"
#include "neural/WeightFingerprint.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
using json = nlohmann::json;
using scorvane::lstmHiddenSize;

// One row per unit for each of the four gates: 40 units give 160 rows.
constexpr auto gateSize = 4 * lstmHiddenSize;

std::vector<float> readVector (const json& stateDict, const char* key, size_t expectedLength)
{
    // at throws the JSON library's out_of_range for a missing key, and get throws type_error when
    // the entry is not an array of numbers.
    auto values = stateDict.at (key).get<std::vector<float>>();
    if (values.size() != expectedLength)
        throw MalformedModelDocument (std::string (key) + " has " + std::to_string (values.size())
                                      + " values, expected " + std::to_string (expectedLength));
    return values;
}

std::vector<std::vector<float>> readMatrix (const json& stateDict, const char* key, size_t rows, size_t columns)
{
    auto values = stateDict.at (key).get<std::vector<std::vector<float>>>();
    // A wrong row count and a ragged row are both refused: 160 rows with one row of 39 columns
    // fails for rec.weight_hh_l0.
    auto wrongShape = values.size() != rows;
    for (const auto& row : values)
        wrongShape = wrongShape || row.size() != columns;

    if (wrongShape)
        throw MalformedModelDocument (std::string (key) + " does not have the shape "
                                      + std::to_string (rows) + " x " + std::to_string (columns));
    return values;
}

/** Reads and checks every weight before anything is written, so that a
    malformed document leaves the network as it was. The network gets new
    weights of its own; any other network sharing the old ones keeps them. */
template <std::size_t NumInputs>
void loadNetwork (const json& document, scorvane::LstmNetwork<NumInputs>& network)
{
    using Layer = scorvane::LstmLayer<NumInputs, lstmHiddenSize>;

    const auto& stateDict = document.at ("state_dict");
    // All six entries are read into locals before anything is built, so a throw from any of them
    // leaves network untouched.
    const auto inputWeights = readMatrix (stateDict, "rec.weight_ih_l0", gateSize, NumInputs);
    const auto recurrentWeights = readMatrix (stateDict, "rec.weight_hh_l0", gateSize, lstmHiddenSize);
    const auto inputBias = readVector (stateDict, "rec.bias_ih_l0", gateSize);
    const auto recurrentBias = readVector (stateDict, "rec.bias_hh_l0", gateSize);
    const auto denseWeights = readMatrix (stateDict, "lin.weight", 1, lstmHiddenSize);
    const auto denseBias = readVector (stateDict, "lin.bias", 1);

    // Large enough to matter on a thread stack; this runs once per document.
    auto transposedInput = std::make_unique<typename Layer::InputWeights>();
    auto transposedRecurrent = std::make_unique<typename Layer::RecurrentWeights>();
    typename Layer::Bias bias {};

    // The document holds one row per gate row; the layer wants each input's and each hidden unit's
    // 160 gate weights together, hence [k][row] = [row][k].
    for (size_t row = 0; row < gateSize; ++row)
    {
        for (size_t k = 0; k < NumInputs; ++k)
            (*transposedInput)[k][row] = inputWeights[row][k];

        for (size_t j = 0; j < lstmHiddenSize; ++j)
            (*transposedRecurrent)[j][row] = recurrentWeights[row][j];

        // Both biases are only ever added into the same gate sum, so one combined bias gives the
        // same sums.
        bias[row] = inputBias[row] + recurrentBias[row];
    }

    std::array<float, lstmHiddenSize> dense {};
    std::copy (denseWeights[0].begin(), denseWeights[0].end(), dense.begin());

    // A new object on every load means objects that took the old weights through useWeightsOf keep
    // running them; the assignment comes last, after every check has passed.
    auto weights = std::make_shared<scorvane::LstmNetworkWeights<NumInputs>>();
    weights->lstm.setWeights (*transposedInput, *transposedRecurrent, bias);
    weights->dense.setWeights (dense, denseBias[0]);
    network.weights = std::move (weights);
}

/** Taken once per load, so that processPair can compare two objects' weights in O(1). */
std::uint64_t fingerprintOf (const scorvane::LstmNetwork<1>& model1, const scorvane::LstmNetwork<2>& model2,
                             const scorvane::LstmNetwork<3>& model3) noexcept
{
    scorvane::WeightFingerprint fingerprint;
    fingerprint.add (model1.weights.get());
    fingerprint.add (model2.weights.get());
    fingerprint.add (model3.weights.get());
    return fingerprint.value();
}

/** What a network without weights computes: its output is 0, so the residual
    operation gives back its input. */
void passThrough (const float* input, float* output, int numSamples) noexcept
{
    // When input and output are the same array the data is already in place; a zero or negative
    // count copies nothing.
    if (input != output && numSamples > 0)
        std::copy (input, input + numSamples, output);
}
} // namespace

void RT_LSTM::load_json (const juce::MemoryBlock& document)
{
    const auto root = ModelDocumentParser::parse (document);
    const auto newInputSize = ModelDocumentParser::inputSize (root);

    // inputSize has already refused anything but 1, 2 or 3, so the default branch is not reached.
    switch (newInputSize)
    {
        case 1: loadNetwork (root, model1); break;
        case 2: loadNetwork (root, model2); break;
        case 3: loadNetwork (root, model3); break;
        default: break;
    }

    // Written only after loadNetwork returns, so a throw leaves input_size and the fingerprint as
    // they were. The other two networks keep any weights from earlier loads.
    input_size = newInputSize;
    weightFingerprint = fingerprintOf (model1, model2, model3);
}

void RT_LSTM::useWeightsOf (const RT_LSTM& source) noexcept
{
    // Shares the three weight pointers; state, kernel and the conditioning ramp stay this object's
    // own.
    input_size = source.input_size;
    model1.weights = source.model1.weights;
    model2.weights = source.model2.weights;
    model3.weights = source.model3.weights;
    weightFingerprint = source.weightFingerprint;
}

bool RT_LSTM::sharesWeightsWith (const RT_LSTM& other) const noexcept
{
    // Compares addresses, unlike hasSameWeightsAs: two separate loads of one document give equal
    // fingerprints but different pointers.
    return model1.weights == other.model1.weights && model2.weights == other.model2.weights
           && model3.weights == other.model3.weights;
}

void RT_LSTM::processPair (RT_LSTM& left, RT_LSTM& right, float* leftSamples, float* rightSamples, int numSamples) noexcept
{
    // Equal fingerprints mean equal weights, so left's model1 weights serve right too. The object
    // check stops one state from being advanced twice per sample.
    const auto oneWeightStreamServesBoth = left.hasSameWeightsAs (right) && left.kernel == right.kernel && &left != &right
                                           && left.kernel->pairingIsFaster && left.model1.weights != nullptr;

    if (oneWeightStreamServesBoth)
    {
        left.kernel->processResidualPair (*left.model1.weights, left.model1.state, right.model1.state,
                                          leftSamples, rightSamples, numSamples);
    }
    else
    {
        // Fallback: each channel is processed in place with its own kernel and weights.
        left.process (leftSamples, leftSamples, numSamples);
        right.process (rightSamples, rightSamples, numSamples);
    }
}

void RT_LSTM::process (const float* input, float* output, int numSamples) noexcept
{
    if (model1.weights == nullptr)
        passThrough (input, output, numSamples);
    else
        kernel->processResidual (*model1.weights, model1.state, input, output, numSamples);
}

void RT_LSTM::process (const float* input, float conditioning, float* output, int numSamples) noexcept
{
    // Ramp example: last 0, new 1, 4 samples gives a step of 0.25, so the frames carry 0.25, 0.5,
    // 0.75 and 1.0, ending on the new value.
    if (conditioning != last_conditioning) // also true when either is NaN
    {
        // With no samples the step keeps its old value; the loop below runs zero times and
        // last_conditioning still advances.
        if (numSamples > 0)
            conditioning_step = (conditioning - last_conditioning) / (float) numSamples;
        conditioning_ramping = true;
    }
    else
    {
        conditioning_ramping = false;
    }

    if (model2.weights == nullptr)
    {
        passThrough (input, output, numSamples);
        // Advancing even without weights means a later load ramps from the current value, not a
        // stale one.
        last_conditioning = conditioning;
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        input_frame[0] = input[i];
        input_frame[1] = conditioning_ramping ? ((float) (i + 1) * conditioning_step) + last_conditioning
                                              : conditioning;
        // input[i] is read before output[i] is written, so input and output may be the same array.
        output[i] = kernel->forwardTwoInputs (*model2.weights, model2.state, input_frame) + input[i];
    }

    last_conditioning = conditioning;
}

void RT_LSTM::reset() noexcept
{
    // Clears model1 for a one-input document and model2 for any other; model3's state is left as
    // it is.
    if (input_size == 1)
        model1.reset();
    else
        model2.reset();
}
