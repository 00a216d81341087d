#include "neural/EmbeddedModelDocuments.h"
#include "neural/LstmKernel.h"
#include "neural/ModelDocumentParser.h"
#include "neural/RTNeuralLSTM.h"
#include "tests/neural/DoublePrecisionLstm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

// Every shipped Type network, on every kernel path, against the same network
// evaluated in double precision. Float rounding must stay far below the
// Types' quality goal (ESR 0.01) at every level the chain can feed them,
// whatever the sizes of a document's weights.

namespace
{
using scorvane::LstmKernel;
using scorvane::LstmKernelPath;
using Reference = testReference::DoublePrecisionLstm<1>;

/** The document's weights as the loader rounds them to float, then widened. */
std::unique_ptr<Reference> referenceFor (const nlohmann::json& document)
{
    const auto& weights = document.at ("state_dict");
    const auto input = weights.at ("rec.weight_ih_l0").get<std::vector<std::vector<float>>>();
    const auto recurrent = weights.at ("rec.weight_hh_l0").get<std::vector<std::vector<float>>>();
    const auto inputBias = weights.at ("rec.bias_ih_l0").get<std::vector<float>>();
    const auto recurrentBias = weights.at ("rec.bias_hh_l0").get<std::vector<float>>();
    const auto dense = weights.at ("lin.weight").get<std::vector<std::vector<float>>>().at (0);

    auto reference = std::make_unique<Reference>();
    for (std::size_t row = 0; row < Reference::gateSize; ++row)
    {
        reference->inputWeights[row][0] = input.at (row).at (0);
        for (std::size_t j = 0; j < Reference::hiddenSize; ++j)
            reference->recurrentWeights[row][j] = recurrent.at (row).at (j);
        reference->bias[row] = (double) inputBias.at (row) + (double) recurrentBias.at (row);
    }
    for (std::size_t u = 0; u < Reference::hiddenSize; ++u)
        reference->denseWeights[u] = dense.at (u);
    reference->denseBias = weights.at ("lin.bias").get<std::vector<float>>().at (0);
    return reference;
}

/** A bass note, a 1 kHz tone and a little noise at the network's 96 kHz. */
std::vector<float> programme (double peak)
{
    std::mt19937 random (3);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    std::vector<float> signal (8000);
    for (std::size_t i = 0; i < signal.size(); ++i)
    {
        const auto t = (double) i / 96000.0;
        signal[i] = (float) (peak * (0.6 * std::sin (2.0 * M_PI * 100.0 * t) + 0.3 * std::sin (2.0 * M_PI * 1000.0 * t)
                                     + 0.1 * noise (random)));
    }
    return signal;
}

double errorToSignal (const std::vector<float>& actual, const std::vector<double>& expected)
{
    double error = 0.0, signal = 0.0;
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        error += (actual[i] - expected[i]) * (actual[i] - expected[i]);
        signal += expected[i] * expected[i];
    }
    return error / signal;
}

TEST (ShippedTypeNetworks, everyPathFollowsTheDoublePrecisionNetworkAtEveryLevel)
{
    const LstmKernelPath paths[] = { LstmKernelPath::portable, LstmKernelPath::sse2, LstmKernelPath::avx2, LstmKernelPath::avx512 };

    for (const auto& embedded : embeddedModelDocuments())
    {
        const juce::MemoryBlock bytes (embedded.data, embedded.size);
        const auto initialReference = referenceFor (ModelDocumentParser::parse (bytes));

        for (const auto peak : { 0.001, 0.5, 6.0 })
        {
            const auto input = programme (peak);
            auto reference = std::make_unique<Reference> (*initialReference);
            std::vector<double> expected;
            for (const auto x : input)
                expected.push_back (reference->step (&x) + x);

            for (const auto path : paths)
            {
                const auto* kernel = LstmKernel::forPath (path);
                if (kernel == nullptr)
                    continue;

                auto network = std::make_unique<RT_LSTM>();
                network->load_json (bytes);
                network->useKernel (*kernel);
                auto output = input;
                network->process (output.data(), output.data(), (int) output.size());

                // Observed up to 2e-10; the goal for the Types is 1e-2.
                EXPECT_LT (errorToSignal (output, expected), 1.0e-8)
                    << embedded.fileName << " at peak " << peak << " on the " << kernel->name << " path";
            }
        }
    }
}

} // namespace
