#include "processor/DcBlockingFilter.h"

void DcBlockingFilter::prepare (double sampleRate, int numChannels)
{
    *coefficients = juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (sampleRate, cutoffHz);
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
    const auto numChannels = std::min ((size_t) buffer.getNumChannels(), filters.size());
    for (size_t channel = 0; channel < numChannels; ++channel)
    {
        auto& filter = filters[channel];
        auto* data = buffer.getWritePointer ((int) channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            data[i] = (float) filter.processSample ((double) data[i]);
        filter.snapToZero();
    }
}
