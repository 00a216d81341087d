#pragma once

#include "neural/LstmKernel.h"
#include "neural/LstmNetwork.h"
#include "neural/MalformedModelDocument.h"

#include <juce_core/juce_core.h>

#include <cstdint>

/** One trained network: an LSTM of 40 units and a dense layer to one output,
    with the input sample added back to the output (residual).

    Holds networks for 1, 2 and 3 inputs; a model document fills the one that
    matches its "input_size". The second input, when used, is a conditioning
    value ramped across each block. Loaded once on the message thread; the
    process calls are real-time safe. Built in place, never copied or moved.

    The weights are immutable once loaded and may be shared with other
    objects (useWeightsOf); the recurrent state is always the object's own.
    A network that holds no weights passes its input through unchanged.
*/
class RT_LSTM
{
public:
    RT_LSTM() = default;
    RT_LSTM (const RT_LSTM&) = delete;
    RT_LSTM& operator= (const RT_LSTM&) = delete;

    /** Parses a JSON model document and loads the network it describes.
        Throws on malformed documents and leaves the object as it was. */
    void load_json (const juce::MemoryBlock& document);

    /** Takes the weights (and input_size) of an already loaded object without
        copying them: both then run the same immutable weights, each with its
        own state. This object's state and conditioning ramp are left as they
        are. Not real-time safe (reference counting). */
    void useWeightsOf (const RT_LSTM& source) noexcept;

    /** True when both objects run the very same weights in memory (shared
        through useWeightsOf), not merely equal ones. */
    bool sharesWeightsWith (const RT_LSTM& other) const noexcept;

    /** Plain operation (one-input network). input may equal output. */
    void process (const float* input, float* output, int numSamples) noexcept;

    /** Conditioned operation (two-input network): the conditioning value is
        ramped linearly from the previous block's value. input may equal output. */
    void process (const float* input, float conditioning, float* output, int numSamples) noexcept;

    /** The plain operation for a left and a right network at once, in place:
        each network's state advances exactly as with its own process call,
        and the output is the same to the bit. When both hold the same weights
        (a model slot's two channels) and run the same kernel path, and that
        path gains from it (LstmKernel::pairingIsFaster), one weight stream serves both;
        otherwise this makes two process calls. The arrays must not overlap. */
    static void processPair (RT_LSTM& left, RT_LSTM& right, float* leftSamples, float* rightSamples, int numSamples) noexcept;

    /** True when both objects hold the same weights in all three networks
        (compared by fingerprint, taken when a document is loaded). Two objects
        that never loaded anything have the same, all-zero weights. */
    bool hasSameWeightsAs (const RT_LSTM& other) const noexcept { return weightFingerprint == other.weightFingerprint; }

    /** Clears the recurrent state of the network in use. */
    void reset() noexcept;

    /** Runs this object's networks on the given instruction-set path instead
        of the fastest one (tests and benchmarks compare the paths). */
    void useKernel (const scorvane::LstmKernel& newKernel) noexcept { kernel = &newKernel; }

    int input_size = 1;
    float last_conditioning = 0.0f;
    float conditioning_step = 0.0f;
    bool conditioning_ramping = false;

private:
    scorvane::LstmNetwork<1> model1;
    scorvane::LstmNetwork<2> model2;
    scorvane::LstmNetwork<3> model3;
    float input_frame[2] = { 0.0f, 0.0f };
    const scorvane::LstmKernel* kernel = &scorvane::LstmKernel::fastest();

    // No weights; replaced by the hash of the weights after each load.
    static constexpr std::uint64_t neverLoaded = 0;
    std::uint64_t weightFingerprint = neverLoaded;
};
