#pragma once

// What a listener hears, measured on whole buffers: levels over windows, the
// output's level against its input's, and the largest sample-to-sample step.
// Test code only.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>

namespace listening
{
/** Mean square over every channel of samples [start, start + numSamples). */
inline double meanSquare (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = start; i < start + numSamples; ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return sum / ((double) numSamples * buffer.getNumChannels());
}

/** Output level over input level in dB, over the same stretch; with a latency,
    the output's stretch is compared with the input's that many samples earlier. */
inline double gainDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output, int start,
                      int numSamples, int latency = 0)
{
    const auto inputStart = std::max (0, start - latency);
    return 10.0 * std::log10 (meanSquare (output, start, numSamples) / meanSquare (input, inputStart, numSamples));
}

/** The highest gainDb over consecutive windows of `window` samples that cover
    [start, end), each window moved on by `hop`. */
inline double loudestWindowDb (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                               int start, int end, int window, int hop, int latency = 0)
{
    auto loudest = -1000.0;
    for (auto from = start; from + window <= end; from += hop)
        loudest = std::max (loudest, gainDb (input, output, from, window, latency));
    return loudest;
}

/** The highest level in dB of `subject`'s windows above the louder of the
    `twins`' same windows (buffers, or references to them), over consecutive
    windows of `window` samples in [start, end) moved on by `hop`. A twin's
    silence counts as -80 dBFS; windows where everything is that quiet are
    left out. */
template <typename Buffers>
double highestAboveLouderDb (const juce::AudioBuffer<float>& subject, const Buffers& twins, int start, int end,
                             int window, int hop)
{
    constexpr double silentMeanSquare = 1.0e-8;
    auto highest = -1000.0;
    for (auto from = start; from + window <= end; from += hop)
    {
        auto louder = silentMeanSquare;
        for (const juce::AudioBuffer<float>& twin : twins)
            louder = std::max (louder, meanSquare (twin, from, window));

        const auto level = meanSquare (subject, from, window);
        if (level > silentMeanSquare || louder > silentMeanSquare)
            highest = std::max (highest, 10.0 * std::log10 (level / louder));
    }
    return highest;
}

/** Largest |x[i] - x[i - 1]| of any channel for i in [start + 1, start + numSamples). */
inline float largestStep (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    auto largest = 0.0f;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = std::max (1, start + 1); i < std::min (buffer.getNumSamples(), start + numSamples); ++i)
            largest = std::max (largest, std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1)));
    return largest;
}
} // namespace listening
