#pragma once

#include "neural/LstmNetwork.h"

#include <cstdint>
#include <cstring>

namespace scorvane
{

/** A 64-bit hash (FNV-1a) of a network's weights, bit pattern by bit pattern,
    so that two objects can tell in O(1) whether they hold the same weights.
    Equal weights always give equal fingerprints; different weights give
    different ones except with a chance of about 2^-64. */
class WeightFingerprint
{
public:
    /** A network's weights, or a mark for a network that has none. */
    template <std::size_t NumInputs>
    void add (const LstmNetworkWeights<NumInputs>* network) noexcept
    {
        const float present = network != nullptr ? 1.0f : 0.0f;
        add (&present, 1);
        if (network == nullptr)
            return;

        for (std::size_t k = 0; k < NumInputs; ++k)
            add (network->lstm.packedInputWeights (k), gateSize);
        for (std::size_t j = 0; j < lstmHiddenSize; ++j)
            add (network->lstm.packedRecurrentWeights (j), gateSize);
        add (network->lstm.packedBias(), gateSize);
        add (network->dense.weightData(), lstmHiddenSize);

        const auto denseBias = network->dense.getBias();
        add (&denseBias, 1);
    }

    std::uint64_t value() const noexcept { return hash; }

private:
    static constexpr std::size_t gateSize = 4 * lstmHiddenSize;

    void add (const float* values, std::size_t count) noexcept
    {
        const auto* bytes = reinterpret_cast<const unsigned char*> (values);
        for (std::size_t i = 0; i < count * sizeof (float); ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    }

    std::uint64_t hash = 0xcbf29ce484222325ull;
};

} // namespace scorvane
