#pragma once

#include <array>
#include <cmath>
#include <cstddef>

namespace scorvane
{

/** One LSTM layer with compile-time sizes, PyTorch semantics (gate order i, f, g, o).

    Weights are stored transposed (input-major), so that one step is a sum of
    contiguous gate-length vectors scaled by the inputs and the previous hidden
    state. Holds its whole state; never allocates.
*/
template <std::size_t NumInputs, std::size_t HiddenSize>
class LstmLayer
{
public:
    static constexpr std::size_t gateSize = 4 * HiddenSize;

    using InputWeights = std::array<std::array<float, gateSize>, NumInputs>;
    using RecurrentWeights = std::array<std::array<float, gateSize>, HiddenSize>;
    using Bias = std::array<float, gateSize>;

    void setWeights (const InputWeights& inputWeightsTransposed,
                     const RecurrentWeights& recurrentWeightsTransposed,
                     const Bias& combinedBias) noexcept
    {
        inputWeights = inputWeightsTransposed;
        recurrentWeights = recurrentWeightsTransposed;
        bias = combinedBias;
    }

    void reset() noexcept
    {
        hidden.fill (0.0f);
        cell.fill (0.0f);
    }

    /** Advances the state by one time step. */
    void step (const float* input) noexcept
    {
        std::array<float, gateSize> gates = bias;

        for (std::size_t k = 0; k < NumInputs; ++k)
            for (std::size_t r = 0; r < gateSize; ++r)
                gates[r] += inputWeights[k][r] * input[k];

        for (std::size_t j = 0; j < HiddenSize; ++j)
            for (std::size_t r = 0; r < gateSize; ++r)
                gates[r] += recurrentWeights[j][r] * hidden[j];

        for (std::size_t j = 0; j < HiddenSize; ++j)
        {
            const auto inputGate = sigmoid (gates[j]);
            const auto forgetGate = sigmoid (gates[HiddenSize + j]);
            const auto candidate = std::tanh (gates[2 * HiddenSize + j]);
            const auto outputGate = sigmoid (gates[3 * HiddenSize + j]);

            cell[j] = forgetGate * cell[j] + inputGate * candidate;
            hidden[j] = outputGate * std::tanh (cell[j]);
        }
    }

    const std::array<float, HiddenSize>& getHidden() const noexcept { return hidden; }
    const std::array<float, HiddenSize>& getCell() const noexcept { return cell; }

private:
    static float sigmoid (float x) noexcept { return 1.0f / (1.0f + std::exp (-x)); }

    InputWeights inputWeights {};
    RecurrentWeights recurrentWeights {};
    Bias bias {};
    std::array<float, HiddenSize> hidden {};
    std::array<float, HiddenSize> cell {};
};

} // namespace scorvane
