#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <vector>

/** The 10 Hz high-pass after the networks: the framework's second-order
    Butterworth design, one filter per channel, all sharing one coefficient set.

    Designed and run in double precision. Its poles lie within about
    2 pi 10 / fs of 1; in single precision, from about 190 kHz up, rounding the
    coefficients can put one on or outside the unit circle (at 352.8 kHz it
    did), and the filter then grows without bound even on silence.
*/
class DcBlockingFilter
{
public:
    static constexpr double cutoffHz = 10.0;

    /** Allocates; the processing calls never do. */
    void prepare (double sampleRate, int numChannels);
    void reset() noexcept;

    /** Filters the block in place, each prepared channel with its own state. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

private:
    juce::dsp::IIR::Coefficients<double>::Ptr coefficients = new juce::dsp::IIR::Coefficients<double>();
    std::vector<juce::dsp::IIR::Filter<double>> filters;
};
