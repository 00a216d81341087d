#pragma once

#include <array>
#include <cstddef>

namespace scorvane
{

/** A dense layer with one output: y = sum(w_j * x_j) + b. */
template <std::size_t NumInputs>
class DenseLayer
{
public:
    void setWeights (const std::array<float, NumInputs>& newWeights, float newBias) noexcept
    {
        weights = newWeights;
        bias = newBias;
    }

    float forward (const std::array<float, NumInputs>& input) const noexcept
    {
        float sum = 0.0f;
        for (std::size_t j = 0; j < NumInputs; ++j)
            sum += weights[j] * input[j];
        return sum + bias;
    }

private:
    std::array<float, NumInputs> weights {};
    float bias = 0.0f;
};

} // namespace scorvane
