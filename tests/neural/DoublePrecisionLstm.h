/*
 * Provides a reference LSTM cell followed by a dense layer, in double precision, to compare the
 * network kernel against. Its weights are public arrays that a test fills directly. Hidden and
 * cell start at zero and carry over from one step call to the next, so a sequence of calls runs
 * the network through time.
 */
#pragma once

#include "neural/LstmNetwork.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace testReference
{

/** PyTorch's LSTM cell (gates i, f, g, o) and a dense layer, in double
    precision: the independent reference the network kernel is checked against. */
template <std::size_t NumInputs>
struct DoublePrecisionLstm
{
    static constexpr std::size_t hiddenSize = scorvane::lstmHiddenSize;
    static constexpr std::size_t gateSize = 4 * hiddenSize;

    // Rows are grouped by gate, with H = hiddenSize: [0, H) input, [H, 2H) forget, [2H, 3H)
    // candidate, [3H, 4H) output, which is how step reads them.
    std::array<std::array<double, NumInputs>, gateSize> inputWeights {};
    std::array<std::array<double, hiddenSize>, gateSize> recurrentWeights {};
    // A single bias per gate row; step adds no second one.
    std::array<double, gateSize> bias {};
    std::array<double, hiddenSize> denseWeights {};
    double denseBias = 0.0;
    std::array<double, hiddenSize> hidden {};
    std::array<double, hiddenSize> cell {};

    double step (const float* input)
    {
        // Every gate pre-activation is computed from the previous hidden state before any unit is
        // updated, which the separate loop below guarantees.
        std::array<double, gateSize> gates {};
        for (std::size_t row = 0; row < gateSize; ++row)
        {
            gates[row] = bias[row];
            for (std::size_t k = 0; k < NumInputs; ++k)
                gates[row] += inputWeights[row][k] * input[k];
            for (std::size_t j = 0; j < hiddenSize; ++j)
                gates[row] += recurrentWeights[row][j] * hidden[j];
        }

        double output = denseBias;
        for (std::size_t u = 0; u < hiddenSize; ++u)
        {
            // c = sigmoid(f) * c + sigmoid(i) * tanh(g), then h = sigmoid(o) * tanh(c); the output
            // sums the new h through the dense layer.
            cell[u] = sigmoid (gates[hiddenSize + u]) * cell[u] + sigmoid (gates[u]) * std::tanh (gates[2 * hiddenSize + u]);
            hidden[u] = sigmoid (gates[3 * hiddenSize + u]) * std::tanh (cell[u]);
            output += denseWeights[u] * hidden[u];
        }
        return output;
    }

private:
    static double sigmoid (double x) { return 1.0 / (1.0 + std::exp (-x)); }
};

} // namespace testReference
