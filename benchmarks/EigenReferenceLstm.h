#pragma once

#include <memory>

/** The 40-unit LSTM and its dense layer written the usual library way, with
    Eigen fixed-size matrices (gates = W x + U h + b, then Eigen's vectorised
    logistic and tanh), as the benchmarks' yardstick. Eigen stays inside the
    source file, which is compiled for AVX2 + FMA on its own. */
class EigenReferenceLstm
{
public:
    static constexpr int hiddenSize = 40;
    static constexpr int gateSize = 4 * hiddenSize;

    EigenReferenceLstm();
    ~EigenReferenceLstm();
    EigenReferenceLstm (const EigenReferenceLstm&) = delete;
    EigenReferenceLstm& operator= (const EigenReferenceLstm&) = delete;

    /** PyTorch's layout: inputWeights [160] (one input), recurrentWeights
        [160][40] row-major, bias [160] (both biases added), denseWeights [40]. */
    void setWeights (const float* inputWeights, const float* recurrentWeights, const float* bias,
                     const float* denseWeights, float denseBias);

    void reset();

    /** output[i] = network (input[i]) + input[i]; input may equal output. */
    void process (const float* input, float* output, int numSamples);

private:
    struct Network;
    std::unique_ptr<Network> network;
};
