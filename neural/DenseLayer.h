#pragma once

#include <array>
#include <cstddef>

namespace scorvane
{

/** A dense layer with one output: y = sum (w_j * x_j) + b. The vector kernel
    evaluates it while it updates the LSTM state (see VectorLstmKernel). */
template <std::size_t NumInputs>
class DenseLayer
{
public:
    void setWeights (const std::array<float, NumInputs>& newWeights, float newBias) noexcept
    {
        weights = newWeights;
        bias = newBias;
    }

    const float* weightData() const noexcept { return weights.data(); }
    float getBias() const noexcept { return bias; }

private:
    alignas (64) std::array<float, NumInputs> weights {};
    float bias = 0.0f;
};

} // namespace scorvane
