#pragma once

#include "neural/DenseLayer.h"
#include "neural/LstmLayer.h"

#include <memory>

namespace scorvane
{

constexpr std::size_t lstmHiddenSize = 40;

/** The weights of an LSTM layer of 40 units followed by a dense layer to one
    output. Never changed once loaded, so any number of networks can share
    one copy. An LstmKernel runs them. */
template <std::size_t NumInputs>
struct LstmNetworkWeights
{
    LstmLayer<NumInputs, lstmHiddenSize> lstm;
    DenseLayer<lstmHiddenSize> dense;
};

/** The recurrent state of one network, in unit order. */
struct LstmState
{
    alignas (64) std::array<float, lstmHiddenSize> hidden {};
    alignas (64) std::array<float, lstmHiddenSize> cell {};

    void reset() noexcept
    {
        hidden.fill (0.0f);
        cell.fill (0.0f);
    }
};

/** One network: shared, immutable weights and a state of its own. Without
    weights (never loaded) it is a network whose output is always 0. */
template <std::size_t NumInputs>
struct LstmNetwork
{
    std::shared_ptr<const LstmNetworkWeights<NumInputs>> weights;
    LstmState state;

    void reset() noexcept { state.reset(); }
};

} // namespace scorvane
