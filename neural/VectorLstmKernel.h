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
    GateFloats runs steps 1 and 2; CellFloats (at most one block wide) step 3.

    The paired step runs two states through one set of weights (the left and
    right channel's networks of one model): each weight vector is loaded once
    and feeds a multiply-add per state, which halves the load traffic, and the
    two states' activation and cell chains overlap. The multiply-adds stay,
    and on a core that does one vector load per vector multiply-add they bound
    the step as much as the loads did. Every row still sums the same terms in
    the same order, so each state ends up exactly where the single step would
    put it. */
template <class GateFloats, class CellFloats>
struct VectorLstmKernel
{
    template <std::size_t NumInputs>
    static float forward (const LstmNetworkWeights<NumInputs>& weights, LstmState& state, const float* input) noexcept
    {
        alignas (64) float activations[gateSize];
        const float* inputs[] = { input };
        computeGateActivations<singleAccumulators> (weights.lstm, { state.hidden.data() }, inputs, { activations });
        float output[1];
        updateStatesAndReadOut ({ &state }, weights.dense, { activations }, output);
        return output[0];
    }

    static void processResidual (const LstmNetworkWeights<1>& weights, LstmState& state,
                                 const float* input, float* output, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = input[i];
            output[i] = forward (weights, state, &x) + x;
        }
    }

    static void processResidualPair (const LstmNetworkWeights<1>& weights, LstmState& left, LstmState& right,
                                     float* leftSamples, float* rightSamples, int numSamples) noexcept
    {
        alignas (64) float activations[2][gateSize];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto leftX = leftSamples[i];
            const auto rightX = rightSamples[i];
            const float* inputs[] = { &leftX, &rightX };

            computeGateActivations<pairAccumulators> (weights.lstm, { left.hidden.data(), right.hidden.data() },
                                                      inputs, { activations[0], activations[1] });
            float outputs[2];
            updateStatesAndReadOut ({ &left, &right }, weights.dense, { activations[0], activations[1] }, outputs);
            leftSamples[i] = outputs[0] + leftX;
            rightSamples[i] = outputs[1] + rightX;
        }
    }

private:
    using Gates = typename GateFloats::Vector;

    static constexpr std::size_t hiddenSize = lstmHiddenSize;
    static constexpr std::size_t gateSize = 4 * hiddenSize;
    static constexpr std::size_t unitsPerBlock = LstmLayer<1, hiddenSize>::unitsPerBlock;
    static constexpr std::size_t rowsPerBlock = LstmLayer<1, hiddenSize>::rowsPerBlock;

    // Accumulators per state. Two states of five keep the ten independent sums
    // and fit the 16 registers of SSE2 and AVX2; on AVX-512 (32 registers) two
    // of ten measured a little slower than two passes of five, whose
    // activations overlap the next pass's multiply-adds.
    static constexpr std::size_t singleAccumulators = 10;
    static constexpr std::size_t pairAccumulators = 5;

    static_assert (gateSize % (singleAccumulators * GateFloats::lanes) == 0, "passes cover the gate rows exactly");
    static_assert (gateSize % (pairAccumulators * GateFloats::lanes) == 0, "passes cover the gate rows exactly");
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

    /** Gate activations of one step for each state, all through the same
        weights: hidden[s] and input[s] in, activations[s] out. */
    template <std::size_t Accumulators, std::size_t NumInputs, std::size_t States>
    static void computeGateActivations (const LstmLayer<NumInputs, hiddenSize>& weights,
                                        const float* const (&hidden)[States], const float* const (&input)[States],
                                        float* const (&activations)[States]) noexcept
    {
        constexpr auto lanes = GateFloats::lanes;
        constexpr auto rowsPerPass = Accumulators * lanes;

        for (std::size_t firstRow = 0; firstRow < gateSize; firstRow += rowsPerPass)
        {
            Gates sums[States][Accumulators];
            for (std::size_t v = 0; v < Accumulators; ++v)
            {
                const auto bias = GateFloats::load (weights.packedBias() + firstRow + v * lanes);
                for (std::size_t s = 0; s < States; ++s)
                    sums[s][v] = bias;
            }

            for (std::size_t k = 0; k < NumInputs; ++k)
            {
                float x[States];
                for (std::size_t s = 0; s < States; ++s)
                    x[s] = input[s][k];
                accumulate (sums, weights.packedInputWeights (k) + firstRow, x);
            }

            for (std::size_t j = 0; j < hiddenSize; ++j)
            {
                float h[States];
                for (std::size_t s = 0; s < States; ++s)
                    h[s] = hidden[s][j];
                accumulate (sums, weights.packedRecurrentWeights (j) + firstRow, h);
            }

            for (std::size_t s = 0; s < States; ++s)
            {
                for (std::size_t v = 0; v < Accumulators; ++v)
                {
                    const auto row = firstRow + v * lanes;
                    GateFloats::store (activations[s] + row, activate (sums[s][v], row % rowsPerBlock));
                }
            }
        }
    }

    /** sums[s] += weights * x[s], over one pass of rows; each weight vector is
        loaded once. With one state the load may fold into the multiply-add. */
    template <std::size_t States, std::size_t Accumulators>
    static void accumulate (Gates (&sums)[States][Accumulators], const float* weights, const float (&x)[States]) noexcept
    {
        Gates scale[States];
        for (std::size_t s = 0; s < States; ++s)
            scale[s] = GateFloats::broadcast (x[s]);

        for (std::size_t v = 0; v < Accumulators; ++v)
        {
            const auto* source = weights + v * GateFloats::lanes;
            const auto w = States > 1 ? GateFloats::loadIntoRegister (source) : GateFloats::load (source);
            for (std::size_t s = 0; s < States; ++s)
                sums[s][v] = GateFloats::multiplyAdd (w, scale[s], sums[s][v]);
        }
    }

    static Gates activate (Gates sum, std::size_t rowInBlock) noexcept
    {
        const auto e = VectorMath<GateFloats>::expm1 (sum);
        const auto numerator = GateFloats::multiplyAdd (e, GateFloats::load (candidateRow + rowInBlock),
                                                        GateFloats::load (sigmoidRow + rowInBlock));
        return GateFloats::divide (numerator, GateFloats::add (e, GateFloats::broadcast (2.0f)));
    }

    /** Advances each state's cell and hidden values and returns each one's
        dense output; all use the one dense layer given. The states' updates
        are interleaved, unit block by unit block, so that their latency
        chains overlap. */
    template <std::size_t States>
    static void updateStatesAndReadOut (LstmState* const (&states)[States],
                                        const DenseLayer<hiddenSize>& dense, const float* const (&activations)[States],
                                        float (&outputs)[States]) noexcept
    {
        const auto* denseWeights = dense.weightData();
        typename CellFloats::Vector sums[States];
        for (std::size_t s = 0; s < States; ++s)
            sums[s] = CellFloats::broadcast (0.0f);

        for (std::size_t unit = 0; unit < hiddenSize; unit += CellFloats::lanes)
        {
            const auto gateOffset = (unit / unitsPerBlock) * rowsPerBlock + unit % unitsPerBlock;
            const auto denseWeight = CellFloats::load (denseWeights + unit);

            for (std::size_t s = 0; s < States; ++s)
            {
                auto* cell = states[s]->cell.data() + unit;
                auto* hidden = states[s]->hidden.data() + unit;
                const auto* gates = activations[s] + gateOffset;
                const auto inputGate = CellFloats::load (gates);
                const auto forgetGate = CellFloats::load (gates + unitsPerBlock);
                const auto candidate = CellFloats::load (gates + 2 * unitsPerBlock);
                const auto outputGate = CellFloats::load (gates + 3 * unitsPerBlock);

                const auto c = CellFloats::multiplyAdd (forgetGate, CellFloats::load (cell),
                                                        CellFloats::multiply (inputGate, candidate));
                const auto h = CellFloats::multiply (outputGate, VectorMath<CellFloats>::tanh (c));
                CellFloats::store (cell, c);
                CellFloats::store (hidden, h);

                sums[s] = CellFloats::multiplyAdd (h, denseWeight, sums[s]);
            }
        }

        for (std::size_t s = 0; s < States; ++s)
            outputs[s] = CellFloats::sum (sums[s]) + dense.getBias();
    }
};

} // namespace
} // namespace scorvane
