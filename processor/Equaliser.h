#pragma once

#include "processor/StateVariableFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** Three bands on the processed signal: a low shelf, a wide bell fixed at
    1 kHz and a bell whose centre follows the "High Shelf Freq" control (a bell,
    despite the control's name). Every setting glides over 0.5 s, so the
    coefficients are recomputed at every sample.
*/
class Equaliser
{
public:
    struct Settings
    {
        float lowGain = 1.0f;  // linear
        float midGain = 1.0f;  // linear
        float highGain = 1.0f; // linear
        float lowFrequency = 160.0f;
        float highFrequency = 16000.0f;
    };

    void prepare (double sampleRate, int numChannels);

    /** Clears the filters and aims every glide at 1.0 (0 dB, 1 Hz), which the
        next step reaches. */
    void release() noexcept;

    /** After a fault: clears the filters and ends every glide at its target. */
    void restart() noexcept;

    void setTargets (const Settings& settings) noexcept;
    void process (juce::AudioBuffer<float>& buffer, int numChannelsToProcess) noexcept;

private:
    /** Takes one step of every glide and designs the three filters from it. */
    void updateCoefficients() noexcept;

    std::array<juce::LinearSmoothedValue<float>*, 5> allSmoothers() noexcept
    {
        return { &highGainSmoother, &midGainSmoother, &lowGainSmoother, &highFrequencySmoother, &lowFrequencySmoother };
    }

    static constexpr float lowShelfQ = 0.3f;
    static constexpr float midBellQ = 0.2f;
    static constexpr float highBellQ = 0.3f;
    static constexpr float midBellFrequency = 1000.0f;

    StateVariableFilter lowShelfFilter { StateVariableFilter::Type::lowShelf };
    StateVariableFilter midBellFilter { StateVariableFilter::Type::bell };
    StateVariableFilter highBellFilter { StateVariableFilter::Type::bell };

    juce::LinearSmoothedValue<float> highGainSmoother, midGainSmoother, lowGainSmoother;
    juce::LinearSmoothedValue<float> highFrequencySmoother, lowFrequencySmoother;
};
