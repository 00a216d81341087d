#pragma once

#include "neural/LstmKernel.h"
#include "neural/VectorMath.h"

namespace scorvane
{
// This header is compiled once per kernel source, each time under that
// source's instruction-set pragma, and it must be included after everything
// else the source includes. Internal linkage keeps the copies apart: shared
// symbols would let the linker hand the baseline path an AVX2-compiled copy.
namespace
{

/** The network step, written once over a vector type and compiled per
    instruction set (see LstmKernel).

    One step of the 160 gate rows and 40 units (layout: LstmLayer):
    1. gate sums = bias + input weights * x + recurrent weights * h, ten vector
       accumulators at a time: enough independent sums to hide the FMA latency,
       few enough to stay in registers while the 40 hidden values stream past;
    2. each sum's activation, still in registers: e = expm1 (pre-scaled sum),
       then 1 / (2 + e) for i, f and o, or e / (2 + e) for g;
    3. per block of units: c = f c + i g, h = o tanh (c), and the dense layer's
       sum of w h.
    GateFloats runs steps 1 and 2; CellFloats (at most one block wide) step 3. */
template <class GateFloats, class CellFloats>
struct VectorLstmKernel
{
    template <std::size_t NumInputs>
    static float forward (LstmNetwork<NumInputs>& network, const float* input) noexcept
    {
        alignas (64) float activations[gateSize];
        computeGateActivations (network.lstm, input, activations);
        return updateStateAndReadOut (network, activations);
    }

    static void processResidual (LstmNetwork<1>& network, const float* input, float* output, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = input[i];
            output[i] = forward (network, &x) + x;
        }
    }

private:
    using Gates = typename GateFloats::Vector;

    static constexpr std::size_t hiddenSize = lstmHiddenSize;
    static constexpr std::size_t gateSize = 4 * hiddenSize;
    static constexpr std::size_t unitsPerBlock = LstmLayer<1, hiddenSize>::unitsPerBlock;
    static constexpr std::size_t rowsPerBlock = LstmLayer<1, hiddenSize>::rowsPerBlock;
    static constexpr std::size_t accumulators = 10;
    static constexpr std::size_t rowsPerPass = accumulators * GateFloats::lanes;

    static_assert (gateSize % rowsPerPass == 0, "passes cover the gate rows exactly");
    static_assert (rowsPerBlock % GateFloats::lanes == 0, "a gate vector stays inside one block");
    static_assert (unitsPerBlock % CellFloats::lanes == 0, "a cell vector stays inside one block");

    // Per row of a block (i, f, g and o, eight rows each): the activation's
    // numerator is e * candidateRow + sigmoidRow.
    alignas (64) static constexpr float candidateRow[rowsPerBlock] = {
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0
    };
    alignas (64) static constexpr float sigmoidRow[rowsPerBlock] = {
        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1
    };

    template <std::size_t NumInputs>
    static void computeGateActivations (const LstmLayer<NumInputs, hiddenSize>& lstm,
                                        const float* input, float* activations) noexcept
    {
        constexpr auto lanes = GateFloats::lanes;
        const auto* hidden = lstm.hidden().data();

        for (std::size_t firstRow = 0; firstRow < gateSize; firstRow += rowsPerPass)
        {
            Gates sums[accumulators];
            for (std::size_t v = 0; v < accumulators; ++v)
                sums[v] = GateFloats::load (lstm.packedBias() + firstRow + v * lanes);

            for (std::size_t k = 0; k < NumInputs; ++k)
                accumulate (sums, lstm.packedInputWeights (k) + firstRow, input[k]);

            for (std::size_t j = 0; j < hiddenSize; ++j)
                accumulate (sums, lstm.packedRecurrentWeights (j) + firstRow, hidden[j]);

            for (std::size_t v = 0; v < accumulators; ++v)
            {
                const auto row = firstRow + v * lanes;
                GateFloats::store (activations + row, activate (sums[v], row % rowsPerBlock));
            }
        }
    }

    /** sums += weights * x, over one pass of rows. */
    static void accumulate (Gates (&sums)[accumulators], const float* weights, float x) noexcept
    {
        const auto scale = GateFloats::broadcast (x);
        for (std::size_t v = 0; v < accumulators; ++v)
            sums[v] = GateFloats::multiplyAdd (GateFloats::load (weights + v * GateFloats::lanes), scale, sums[v]);
    }

    static Gates activate (Gates sum, std::size_t rowInBlock) noexcept
    {
        const auto e = VectorMath<GateFloats>::expm1 (sum);
        const auto numerator = GateFloats::multiplyAdd (e, GateFloats::load (candidateRow + rowInBlock),
                                                        GateFloats::load (sigmoidRow + rowInBlock));
        return GateFloats::divide (numerator, GateFloats::add (e, GateFloats::broadcast (2.0f)));
    }

    template <std::size_t NumInputs>
    static float updateStateAndReadOut (LstmNetwork<NumInputs>& network, const float* activations) noexcept
    {
        auto* cell = network.lstm.cell().data();
        auto* hidden = network.lstm.hidden().data();
        const auto* denseWeights = network.dense.weightData();
        auto output = CellFloats::broadcast (0.0f);

        for (std::size_t unit = 0; unit < hiddenSize; unit += CellFloats::lanes)
        {
            const auto* gates = activations + (unit / unitsPerBlock) * rowsPerBlock + unit % unitsPerBlock;
            const auto inputGate = CellFloats::load (gates);
            const auto forgetGate = CellFloats::load (gates + unitsPerBlock);
            const auto candidate = CellFloats::load (gates + 2 * unitsPerBlock);
            const auto outputGate = CellFloats::load (gates + 3 * unitsPerBlock);

            const auto c = CellFloats::multiplyAdd (forgetGate, CellFloats::load (cell + unit),
                                                    CellFloats::multiply (inputGate, candidate));
            const auto h = CellFloats::multiply (outputGate, VectorMath<CellFloats>::tanh (c));
            CellFloats::store (cell + unit, c);
            CellFloats::store (hidden + unit, h);

            output = CellFloats::multiplyAdd (h, CellFloats::load (denseWeights + unit), output);
        }

        return CellFloats::sum (output) + network.dense.getBias();
    }
};

} // namespace
} // namespace scorvane
