#pragma once

#include "neural/DenseLayer.h"
#include "neural/LstmLayer.h"

namespace scorvane
{

constexpr std::size_t lstmHiddenSize = 40;

/** An LSTM layer of 40 units followed by a dense layer to one output. */
template <std::size_t NumInputs>
struct LstmNetwork
{
    LstmLayer<NumInputs, lstmHiddenSize> lstm;
    DenseLayer<lstmHiddenSize> dense;

    float forward (const float* input) noexcept
    {
        lstm.step (input);
        return dense.forward (lstm.getHidden());
    }

    void reset() noexcept { lstm.reset(); }
};

} // namespace scorvane
