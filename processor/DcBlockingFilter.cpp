/*
 * Designs one high-pass in double precision and gives each channel its own filter state, all
 * holding the same coefficient set. process() runs channels in pairs, then any odd one alone, and
 * flushes tiny state to zero after each block.
 */
#include "processor/DcBlockingFilter.h"

void DcBlockingFilter::prepare (double sampleRate, int numChannels)
{
    *coefficients = juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (sampleRate, cutoffHz);
    // Rebuilt on each prepare so the count follows the new layout; each filter holds the shared
    // pointer, so the design above reaches all of them.
    filters.clear();
    filters.reserve ((size_t) std::max (0, numChannels));
    for (int channel = 0; channel < numChannels; ++channel)
        filters.emplace_back (coefficients);
    reset();
}

void DcBlockingFilter::reset() noexcept
{
    for (auto& filter : filters)
        filter.reset();
}

void DcBlockingFilter::process (juce::AudioBuffer<float>& buffer) noexcept
{
    // Channels beyond the prepared filters pass through unfiltered.
    const auto numChannels = std::min ((size_t) buffer.getNumChannels(), filters.size());
    const auto numSamples = buffer.getNumSamples();

    // Two channels side by side: each filter is one long chain of dependent
    // steps, and interleaving them lets the processor overlap the two.
    size_t channel = 0;
    for (; channel + 2 <= numChannels; channel += 2)
    {
        auto& left = filters[channel];
        auto& right = filters[channel + 1];
        auto* leftData = buffer.getWritePointer ((int) channel);
        auto* rightData = buffer.getWritePointer ((int) channel + 1);
        for (int i = 0; i < numSamples; ++i)
        {
            leftData[i] = (float) left.processSample ((double) leftData[i]);
            rightData[i] = (float) right.processSample ((double) rightData[i]);
        }
        // Keeps decaying state from lingering as subnormal values on silence.
        left.snapToZero();
        right.snapToZero();
    }

    // Takes the leftover channel when the count is odd: with three, channels 0 and 1 go above and
    // channel 2 here.
    for (; channel < numChannels; ++channel)
    {
        auto& filter = filters[channel];
        auto* data = buffer.getWritePointer ((int) channel);
        for (int i = 0; i < numSamples; ++i)
            data[i] = (float) filter.processSample ((double) data[i]);
        filter.snapToZero();
    }
}
