#pragma once

#include "neural/DenseLayer.h"
#include "neural/LstmLayer.h"

namespace scorvane
{

constexpr std::size_t lstmHiddenSize = 40;

/** An LSTM layer of 40 units followed by a dense layer to one output: the
    weights and state only. An LstmKernel runs it. */
template <std::size_t NumInputs>
struct LstmNetwork
{
    LstmLayer<NumInputs, lstmHiddenSize> lstm;
    DenseLayer<lstmHiddenSize> dense;

    void reset() noexcept { lstm.reset(); }
};

} // namespace scorvane
