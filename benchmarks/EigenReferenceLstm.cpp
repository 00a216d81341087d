/*
 * Runs the 40-unit LSTM one sample at a time, using Eigen fixed-size matrices held in a private
 * Network struct. setWeights copies the weights in, and reset zeroes the hidden and cell state.
 * process feeds each sample through step and adds the input back to the result. State carries over
 * from one process call to the next until reset is called.
 */
#include "EigenReferenceLstm.h"

#include <Eigen/Dense>

struct EigenReferenceLstm::Network
{
    Eigen::Matrix<float, gateSize, 1> inputWeights = Eigen::Matrix<float, gateSize, 1>::Zero();
    Eigen::Matrix<float, gateSize, hiddenSize> recurrentWeights = Eigen::Matrix<float, gateSize, hiddenSize>::Zero();
    Eigen::Matrix<float, gateSize, 1> bias = Eigen::Matrix<float, gateSize, 1>::Zero();
    Eigen::Matrix<float, 1, hiddenSize> denseWeights = Eigen::Matrix<float, 1, hiddenSize>::Zero();
    float denseBias = 0.0f;

    Eigen::Matrix<float, gateSize, 1> gates;
    Eigen::Matrix<float, hiddenSize, 1> hidden = Eigen::Matrix<float, hiddenSize, 1>::Zero();
    Eigen::Matrix<float, hiddenSize, 1> cell = Eigen::Matrix<float, hiddenSize, 1>::Zero();

    float step (float x)
    {
        // noalias lets Eigen write the product straight into gates, which appears on neither side
        // of it, without making a temporary.
        gates.noalias() = recurrentWeights * hidden;
        gates += inputWeights * x + bias;

        // The gate rows follow PyTorch's order: input, forget, candidate and output, 40 rows each.
        const auto inputGate = gates.segment<hiddenSize> (0).array().logistic();
        const auto forgetGate = gates.segment<hiddenSize> (hiddenSize).array().logistic();
        const auto candidate = gates.segment<hiddenSize> (2 * hiddenSize).array().tanh();
        const auto outputGate = gates.segment<hiddenSize> (3 * hiddenSize).array().logistic();

        // The cell must be updated before the hidden state, because the hidden state reads the new
        // cell.
        cell.array() = forgetGate * cell.array() + inputGate * candidate;
        hidden.array() = outputGate * cell.array().tanh();
        return denseWeights.dot (hidden) + denseBias;
    }
};

EigenReferenceLstm::EigenReferenceLstm() : network (std::make_unique<Network>()) {}

EigenReferenceLstm::~EigenReferenceLstm() = default;

void EigenReferenceLstm::setWeights (const float* inputWeights, const float* recurrentWeights, const float* bias,
                                     const float* denseWeights, float denseBias)
{
    network->inputWeights = Eigen::Map<const Eigen::Matrix<float, gateSize, 1>> (inputWeights);
    // The weights are read as row-major and stored column-major; the assignment reorders the 160
    // by 40 values.
    network->recurrentWeights = Eigen::Map<const Eigen::Matrix<float, gateSize, hiddenSize, Eigen::RowMajor>> (recurrentWeights);
    network->bias = Eigen::Map<const Eigen::Matrix<float, gateSize, 1>> (bias);
    network->denseWeights = Eigen::Map<const Eigen::Matrix<float, 1, hiddenSize>> (denseWeights);
    network->denseBias = denseBias;
}

void EigenReferenceLstm::reset()
{
    network->hidden.setZero();
    network->cell.setZero();
}

void EigenReferenceLstm::process (const float* input, float* output, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = input[i];
        // x is read before output[i] is written, so input and output may be the same buffer.
        output[i] = network->step (x) + x;
    }
}
