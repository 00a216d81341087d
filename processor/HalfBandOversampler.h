#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

/** 2x oversampling through the framework's maximum-quality equiripple
    half-band FIR filters (juce::dsp::Oversampling with
    filterHalfBandFIREquiripple, maximum quality, no integer-latency delay):
    the same filter designs, and every output sample is the same sum of the
    same products in the same order, so the samples are the framework's.

    The framework works one sample at a time: each output is one long chain of
    dependent additions, and the whole delay line is shifted after every
    sample; with two oversamplers on two channels that took a fifth of the
    chain's time. Here each channel keeps a history of its input ahead of the
    block, and the sums of many neighbouring output samples run side by side
    in vector lanes.

    With a factor exponent of 0 the block passes through the oversampled
    buffer unchanged, with no latency, as the framework's does. Preparation
    allocates; the processing calls never do. */
class HalfBandOversampler
{
public:
    /** factorExponent: 1 for 2x, 0 for none. */
    HalfBandOversampler (size_t numChannels, size_t factorExponent);

    /** Sizes the buffers for blocks of up to this many samples and clears the
        filters. */
    void initProcessing (size_t maximumNumberOfSamplesBeforeOversampling);

    void reset() noexcept;

    /** In samples at the host's rate. */
    float getLatencyInSamples() const noexcept;

    /** 2, or 1 without oversampling. */
    size_t factor() const noexcept { return oversampling ? 2 : 1; }

    /** Filters the block up into the oversampled buffer and returns it: every
        channel of this oversampler, factor() times the block's length. */
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept;

    /** Filters the oversampled buffer (as returned by the last
        processSamplesUp, possibly changed since) down into outputBlock. */
    void processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept;

private:
    /** One symmetric pair of a half-band filter: coefficient * (x[n - olderDelay]
        + x[n - newerDelay]), delays counted in input samples of the filter's
        own even or odd phase. */
    struct TapPair
    {
        size_t olderDelay;
        size_t newerDelay;
        float coefficient;
    };

    /** A half-band filter as the framework evaluates it: the sum over its
        symmetric pairs, then the centre tap on the other phase. */
    struct HalfBandFilter
    {
        std::vector<TapPair> pairs;
        size_t longestPairDelay = 0;
        float centreCoefficient = 0.0f;
        int order = 0;

        static HalfBandFilter design (float normalisedTransitionWidth, float stopbandAmplitudeDb);

        /** output[i] = sum over pairs of the history around newest[i], i < count;
            newest[-longestPairDelay] must be readable. */
        void sumPairs (const float* newest, float* output, size_t count) const noexcept;
    };

    /** A channel's input ahead of the block (its history), then the block. */
    struct HistoryBuffer
    {
        std::vector<float> samples;
        size_t historyLength = 0;

        void prepare (size_t length, size_t maximumBlockSize);
        void clear() noexcept;
        float* blockStart() noexcept { return samples.data() + historyLength; }

        /** Keeps the newest historyLength samples for the next block. */
        void keepHistoryAfter (size_t blockLength) noexcept;
    };

    /** How many input samples old the single tap of the up filter's odd
        outputs, and the down filter's odd-phase tap, read. */
    size_t upCentreDelay() const noexcept;
    size_t downCentreDelay() const noexcept;

    void upsampleChannel (size_t channel, const float* input, float* oversampled, size_t numSamples) noexcept;
    void downsampleChannel (size_t channel, const float* oversampled, float* output, size_t numSamples) noexcept;

    const size_t numChannels;
    const bool oversampling;
    HalfBandFilter upFilter, downFilter;

    // Per channel: the doubled input of the up filter; the down filter's
    // even-phase input (its pairs) and odd-phase input (its centre tap).
    std::vector<HistoryBuffer> upInput, downEvenInput, downOddInput;

    std::vector<float> sums; // one block of pair sums
    juce::AudioBuffer<float> oversampledBuffer;
};
