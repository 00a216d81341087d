#pragma once

#include <array>
#include <cstddef>

namespace scorvane
{

/** The weights of one LSTM layer with compile-time sizes and PyTorch
    semantics (gate order i, f, g, o), stored the way the vector kernel reads
    them (see VectorLstmKernel). Never allocates. The recurrent state lives
    apart (LstmState), so that many networks can run on one set of weights.

    Gate rows are grouped in blocks of eight units: block b holds the rows of
    i, f, g and o for units 8b..8b+7, eight rows each. A vector of up to 16
    lanes therefore always loads rows of a single block, and the cell update
    finds the four gates of the same units 8, 16 and 24 floats apart.

    Each row is stored already multiplied by the factor its activation wants,
    so that one expm1 serves all four gates (both factors scale exactly):
      -1 for i, f and o:  sigmoid (x) = 1 / (2 + expm1 (-x))
      +2 for g:           tanh (x)    = expm1 (2x) / (2 + expm1 (2x))
*/
template <std::size_t NumInputs, std::size_t HiddenSize>
class LstmLayer
{
public:
    static constexpr std::size_t gateSize = 4 * HiddenSize;
    static constexpr std::size_t unitsPerBlock = 8;
    static constexpr std::size_t rowsPerBlock = 4 * unitsPerBlock;
    static_assert (HiddenSize % unitsPerBlock == 0, "the kernel works on whole blocks of units");

    /** PyTorch's weights, transposed: [input or unit][gate row]. */
    using InputWeights = std::array<std::array<float, gateSize>, NumInputs>;
    using RecurrentWeights = std::array<std::array<float, gateSize>, HiddenSize>;
    using Bias = std::array<float, gateSize>;

    void setWeights (const InputWeights& inputWeightsTransposed,
                     const RecurrentWeights& recurrentWeightsTransposed,
                     const Bias& combinedBias) noexcept
    {
        for (std::size_t row = 0; row < gateSize; ++row)
        {
            const auto packed = packedRow (row);
            const auto factor = activationFactor (row);

            for (std::size_t k = 0; k < NumInputs; ++k)
                inputWeights[k][packed] = factor * inputWeightsTransposed[k][row];

            for (std::size_t j = 0; j < HiddenSize; ++j)
                recurrentWeights[j][packed] = factor * recurrentWeightsTransposed[j][row];

            bias[packed] = factor * combinedBias[row];
        }
    }

    /** Where PyTorch's gate row (gate * HiddenSize + unit) is stored. */
    static constexpr std::size_t packedRow (std::size_t row) noexcept
    {
        const auto gate = row / HiddenSize;
        const auto unit = row % HiddenSize;
        return (unit / unitsPerBlock) * rowsPerBlock + gate * unitsPerBlock + unit % unitsPerBlock;
    }

    static constexpr float activationFactor (std::size_t row) noexcept
    {
        constexpr std::size_t candidateGate = 2;
        return row / HiddenSize == candidateGate ? 2.0f : -1.0f;
    }

    const float* packedInputWeights (std::size_t input) const noexcept { return inputWeights[input].data(); }
    const float* packedRecurrentWeights (std::size_t unit) const noexcept { return recurrentWeights[unit].data(); }
    const float* packedBias() const noexcept { return bias.data(); }

private:
    // Cache-line aligned so that no vector load straddles two lines.
    alignas (64) std::array<std::array<float, gateSize>, NumInputs> inputWeights {};
    alignas (64) std::array<std::array<float, gateSize>, HiddenSize> recurrentWeights {};
    alignas (64) std::array<float, gateSize> bias {};
};

} // namespace scorvane
