#pragma once

#include "neural/LstmNetwork.h"

namespace scorvane
{

/** The instruction sets the network kernel is compiled for. */
enum class LstmKernelPath
{
    portable, // the compiler's own 4-lane vectors (NEON on ARM), any CPU
    sse2,     // every x86-64 CPU
    avx2,     // AVX2 + FMA
    avx512    // AVX-512F + AVX2 + FMA
};

/** The network step compiled for one instruction set. All paths compute the
    same function; they differ only in rounding.

    The plug-in is built for the x86-64 baseline; the paths for newer vector
    units are compiled into their own sources and chosen at run time, once, by
    fastest(). No entry point allocates, locks or calls the system. */
struct LstmKernel
{
    LstmKernelPath path;
    const char* name;

    /** One time step of a two-input network: advances the state and returns
        the dense layer's output. */
    float (*forwardTwoInputs) (const LstmNetworkWeights<2>& weights, LstmState& state, const float* input) noexcept;

    /** output[i] = network (input[i]) + input[i], state carried from sample to
        sample. input may equal output. */
    void (*processResidual) (const LstmNetworkWeights<1>& weights, LstmState& state,
                             const float* input, float* output, int numSamples) noexcept;

    /** processResidual for two states at once, in place, both on the same
        weights: loading each weight once for two states is what makes this
        faster than two calls. Gives, to the bit, what processResidual gives
        each state. The two arrays must not overlap. */
    void (*processResidualPair) (const LstmNetworkWeights<1>& weights, LstmState& left, LstmState& right,
                                 float* leftSamples, float* rightSamples, int numSamples) noexcept;

    /** Whether processResidualPair beats two processResidual calls on this
        path, both channels on one shared copy of the weights (as the
        processor runs them). Measured on a Sapphire Rapids class Xeon: no
        path gains (AVX-512 0.96x, AVX2 0.92x): with one shared 26 KB copy in
        the first-level cache, two single steps already reuse each weight. The
        earlier gain on Zen 4 (about 7 % with AVX-512) was measured against two
        separate copies of the weights, which that core's 32 KB cache cannot
        hold together. */
    bool pairingIsFaster;

    /** The fastest path this CPU runs; the CPU is checked on the first call. */
    static const LstmKernel& fastest() noexcept;

    /** A given path, or nullptr when this build or this CPU lacks it. */
    static const LstmKernel* forPath (LstmKernelPath path) noexcept;
};

// One per source file (LstmKernelPortable.cpp, LstmKernelSse2.cpp, ...);
// callers go through LstmKernel::forPath, which checks the CPU first.
const LstmKernel& portableLstmKernel() noexcept;
#if defined(__x86_64__)
const LstmKernel& sse2LstmKernel() noexcept;
const LstmKernel& avx2LstmKernel() noexcept;
const LstmKernel& avx512LstmKernel() noexcept;
#endif

} // namespace scorvane
