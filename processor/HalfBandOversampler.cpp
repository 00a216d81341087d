/*
 * Runs 2x up- and down-sampling one channel at a time. Each channel keeps, in a HistoryBuffer, the
 * input samples a filter still needs, with the new block written right after them, so many outputs
 * can be summed at once. Upsampling doubles the input, takes the even outputs from the pair sums
 * and the odd ones from one delayed centre tap. Downsampling splits the oversampled signal into
 * even and odd phases, sums pairs on the even phase and adds the odd phase's centre tap.
 * initProcessing must run before any processing, and no block may be longer than the size given
 * there.
 */
#include "processor/HalfBandOversampler.h"

#include <algorithm>
#include <cstring>

namespace
{
// The framework's first-stage settings for its maximum-quality equiripple
// filters: transition widths (halved for the first stage) and stopband levels.
constexpr float upTransitionWidth = 0.10f * 0.5f;
constexpr float upStopbandDb = -90.0f;
constexpr float downTransitionWidth = 0.12f * 0.5f;
constexpr float downStopbandDb = -75.0f;
} // namespace

// Keeps the coefficients of the even places below the middle. For example, 11 taps give places 0,
// 2 and 4, which become pairs with delays (5, 0), (4, 1) and (3, 2). The middle place 5 gives the
// centre coefficient, and the longest delay, 5, is the history the pair sums need.
HalfBandOversampler::HalfBandFilter HalfBandOversampler::HalfBandFilter::design (float normalisedTransitionWidth,
                                                                                 float stopbandAmplitudeDb)
{
    const auto coefficients = juce::dsp::FilterDesign<float>::designFIRLowpassHalfBandEquirippleMethod (
        normalisedTransitionWidth, stopbandAmplitudeDb);
    const auto* fir = coefficients->getRawCoefficients();
    const auto numTaps = coefficients->getFilterOrder() + 1;
    const auto halfLength = numTaps / 2;

    // The framework keeps the filter's input on the even places of a delay line
    // of numTaps (odd) samples, the newest at numTaps - 1: place p holds the
    // sample (numTaps - 1 - p) / 2 samples old. Its sum runs over the even
    // places below the middle, each with its mirror image.
    jassert (numTaps % 2 == 1);

    HalfBandFilter filter;
    filter.order = (int) coefficients->getFilterOrder();
    filter.centreCoefficient = fir[halfLength];
    filter.longestPairDelay = (numTaps - 1) / 2;

    for (size_t place = 0; place < halfLength; place += 2)
        filter.pairs.push_back ({ (numTaps - 1 - place) / 2, place / 2, fir[place] });

    return filter;
}

void HalfBandOversampler::HalfBandFilter::sumPairs (const float* newest, float* output, size_t count) const noexcept
{
    // Neighbouring outputs are independent sums, so a group of them fills the
    // vector lanes; within each lane the additions keep the framework's order.
    const auto sumGroup = [this] (auto groupSize, const float* groupNewest, float* groupOutput)
    {
        constexpr size_t width = decltype (groupSize)::value;
        float sum[width] = {};

        for (const auto& pair : pairs)
        {
            const auto* older = groupNewest - pair.olderDelay;
            const auto* newer = groupNewest - pair.newerDelay;
            for (size_t i = 0; i < width; ++i)
                sum[i] += (older[i] + newer[i]) * pair.coefficient;
        }

        std::copy (sum, sum + width, groupOutput);
    };

    // Outputs go through the wide path 16 at a time; the rest (for example the last 7 of a
    // 39-sample block, after two groups) go one at a time, with the same order of additions.
    size_t start = 0;
    for (; start + 16 <= count; start += 16)
        sumGroup (std::integral_constant<size_t, 16>(), newest + start, output + start);
    for (; start < count; ++start)
        sumGroup (std::integral_constant<size_t, 1>(), newest + start, output + start);
}

// The block area behind the history is sized for the largest block, so no block may be longer than
// maximumBlockSize.
void HalfBandOversampler::HistoryBuffer::prepare (size_t length, size_t maximumBlockSize)
{
    historyLength = length;
    samples.assign (historyLength + maximumBlockSize, 0.0f);
}

void HalfBandOversampler::HistoryBuffer::clear() noexcept
{
    std::fill (samples.begin(), samples.end(), 0.0f);
}

void HalfBandOversampler::HistoryBuffer::keepHistoryAfter (size_t blockLength) noexcept
{
    // Moves the last historyLength samples of history-plus-block to the front; memmove because the
    // two ranges overlap whenever the block is shorter than the history.
    std::memmove (samples.data(), samples.data() + blockLength, historyLength * sizeof (float));
}

HalfBandOversampler::HalfBandOversampler (size_t channels, size_t factorExponent)
    : numChannels (channels), oversampling (factorExponent > 0)
{
    // Filters are designed only when oversampling; with an exponent of 0 they stay empty and no
    // history is used.
    jassert (factorExponent <= 1 && numChannels > 0);

    if (oversampling)
    {
        upFilter = HalfBandFilter::design (upTransitionWidth, upStopbandDb);
        downFilter = HalfBandFilter::design (downTransitionWidth, downStopbandDb);
    }
}

void HalfBandOversampler::initProcessing (size_t maximumNumberOfSamplesBeforeOversampling)
{
    const auto maximumBlockSize = maximumNumberOfSamplesBeforeOversampling;
    // factor() samples per input sample for each channel, sized without keeping or clearing the
    // old contents.
    oversampledBuffer.setSize ((int) numChannels, (int) (maximumBlockSize * factor()), false, false, true);

    if (oversampling)
    {
        upInput.resize (numChannels);
        downEvenInput.resize (numChannels);
        downOddInput.resize (numChannels);

        for (size_t channel = 0; channel < numChannels; ++channel)
        {
            upInput[channel].prepare (upFilter.longestPairDelay, maximumBlockSize);
            downEvenInput[channel].prepare (downFilter.longestPairDelay, maximumBlockSize);
            // The odd-phase history is only as long as the centre delay, so the down filter's
            // centre pointer lands on its oldest kept sample.
            downOddInput[channel].prepare (downCentreDelay(), maximumBlockSize);
        }

        // One pair sum per host-rate sample, reused by each channel in turn.
        sums.assign (maximumBlockSize, 0.0f);
    }

    // A resized oversampler starts from silent histories.
    reset();
}

void HalfBandOversampler::reset() noexcept
{
    for (auto* histories : { &upInput, &downEvenInput, &downOddInput })
        for (auto& history : *histories)
            history.clear();
}

float HalfBandOversampler::getLatencyInSamples() const noexcept
{
    // Half of each filter's order at the oversampled rate, in host samples.
    return oversampling ? (float) (upFilter.order + downFilter.order) * 0.5f / 2.0f : 0.0f;
}

juce::dsp::AudioBlock<float> HalfBandOversampler::processSamplesUp (const juce::dsp::AudioBlock<const float>& inputBlock) noexcept
{
    const auto numSamples = inputBlock.getNumSamples();
    // Channels beyond this oversampler's count, or beyond the block's, are left alone.
    const auto channels = std::min (inputBlock.getNumChannels(), numChannels);
    jassert (numSamples * factor() <= (size_t) oversampledBuffer.getNumSamples());

    for (size_t channel = 0; channel < channels; ++channel)
    {
        auto* oversampled = oversampledBuffer.getWritePointer ((int) channel);
        const auto* input = inputBlock.getChannelPointer (channel);

        if (oversampling)
            upsampleChannel (channel, input, oversampled, numSamples);
        else
            std::copy (input, input + numSamples, oversampled);
    }

    return juce::dsp::AudioBlock<float> (oversampledBuffer).getSubBlock (0, numSamples * factor());
}

void HalfBandOversampler::processSamplesDown (juce::dsp::AudioBlock<float>& outputBlock) noexcept
{
    const auto numSamples = outputBlock.getNumSamples();
    const auto channels = std::min (outputBlock.getNumChannels(), numChannels);

    for (size_t channel = 0; channel < channels; ++channel)
    {
        const auto* oversampled = oversampledBuffer.getReadPointer ((int) channel);
        auto* output = outputBlock.getChannelPointer (channel);

        if (oversampling)
            downsampleChannel (channel, oversampled, output, numSamples);
        else
            std::copy (oversampled, oversampled + numSamples, output);
    }
}

size_t HalfBandOversampler::upCentreDelay() const noexcept
{
    // The framework reads the odd outputs' one tap from place numTaps / 2 + 1
    // of its delay line (an even place for these designs).
    const auto numTaps = (size_t) upFilter.order + 1;
    // For 11 taps: place 6, which is (10 - 6) / 2 = 2 input samples old.
    return (numTaps - 1 - (numTaps / 2 + 1)) / 2;
}

size_t HalfBandOversampler::downCentreDelay() const noexcept
{
    // The framework's odd-phase delay is a ring of numTaps / 4 + 1 samples,
    // read before it is written.
    const auto numTaps = (size_t) downFilter.order + 1;
    // For 11 taps this gives 3, the odd history's full length, so centre[i] reads the sample 3
    // places before block sample i.
    return numTaps / 4 + 1;
}

void HalfBandOversampler::upsampleChannel (size_t channel, const float* input, float* oversampled,
                                           size_t numSamples) noexcept
{
    auto& history = upInput[channel];
    // The doubled input goes straight into the block area behind the history, so the filter reads
    // history and block as one run.
    auto* doubled = history.blockStart();

    // The zero-stuffed signal has half the power, hence the gain of 2.
    for (size_t i = 0; i < numSamples; ++i)
        doubled[i] = 2.0f * input[i];

    upFilter.sumPairs (doubled, sums.data(), numSamples);

    // Odd outputs come from the centre tap alone; its delay is shorter than longestPairDelay, so
    // it reads inside the kept history.
    const auto* centre = doubled - upCentreDelay();
    for (size_t i = 0; i < numSamples; ++i)
    {
        oversampled[2 * i] = sums[i];
        oversampled[2 * i + 1] = centre[i] * upFilter.centreCoefficient;
    }

    // Must follow both reads: shifting first would move the samples that the sums and the centre
    // tap still need.
    history.keepHistoryAfter (numSamples);
}

void HalfBandOversampler::downsampleChannel (size_t channel, const float* oversampled, float* output,
                                             size_t numSamples) noexcept
{
    auto& evenHistory = downEvenInput[channel];
    auto& oddHistory = downOddInput[channel];
    auto* even = evenHistory.blockStart();
    auto* odd = oddHistory.blockStart();

    // Oversampled samples 2i and 2i + 1 are the i-th samples of the even and odd phases.
    for (size_t i = 0; i < numSamples; ++i)
    {
        even[i] = oversampled[2 * i];
        odd[i] = oversampled[2 * i + 1];
    }

    downFilter.sumPairs (even, sums.data(), numSamples);

    const auto* centre = odd - downCentreDelay();
    for (size_t i = 0; i < numSamples; ++i)
        output[i] = sums[i] + centre[i] * downFilter.centreCoefficient;

    // Each phase keeps its own history length for the next block.
    evenHistory.keepHistoryAfter (numSamples);
    oddHistory.keepHistoryAfter (numSamples);
}
