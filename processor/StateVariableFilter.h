#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstddef>

/** Trapezoidal (zero-delay-feedback) state-variable filter for up to two
    channels, in a low-shelf or bell shape.

    The output mixes the input with the band-pass and low-pass states:
      bell:       centre gain = gainLinear, unity far from the centre;
      low shelf:  gain at DC = gainLinear, unity at high frequencies, halfway
                  (in dB) at the cutoff.
    The equaliser glides its settings and so calls setParameters() every
    sample: the update is two square roots and a few divisions, plus a tangent
    when the cutoff has moved, and the shape enters as a weight rather than a
    branch.
    Gains belong above 0. Cutoffs at or above half the sample rate (the 16 kHz
    bell at low host rates) are held just below it, where the design is valid.
*/
class StateVariableFilter
{
public:
    enum class Type
    {
        lowShelf,
        bell
    };

    static constexpr int maxChannels = 2;

    explicit StateVariableFilter (Type filterType) noexcept
        : shelfWeight (filterType == Type::lowShelf ? 1.0f : 0.0f),
          bellWeight (1.0f - shelfWeight)
    {
    }

    void prepare (double sampleRate, int numChannels) noexcept
    {
        assert (numChannels >= 0 && numChannels <= maxChannels);
        (void) numChannels; // the state always has room for maxChannels

        piOverSampleRate = static_cast<float> (pi / sampleRate);
        highestCutoffHz = static_cast<float> (highestCutoffFraction * sampleRate);
        warpedForCutoffHz = -1.0f; // a new rate needs a new tangent
        setParameters (cutoffHz, q, gainLinear);
        reset();
    }

    void reset() noexcept
    {
        bandState.fill (0.0f);
        lowState.fill (0.0f);
    }

    /** Keeps the state, so that settings can change while audio flows. */
    void setParameters (float newCutoffHz, float newQ, float newGainLinear) noexcept
    {
        cutoffHz = newCutoffHz;
        q = newQ;
        gainLinear = newGainLinear;

        const auto amplitude = std::sqrt (newGainLinear);

        // The bell's damping shrinks as it boosts, so that its centre gain is
        // exactly gainLinear; the shelf's corner moves by the root of the
        // amplitude, so that its transition centres on the cutoff. The shape
        // weights pick each form without a branch.
        const auto dampingAmplitude = 1.0f + bellWeight * (amplitude - 1.0f);          // bell: A, shelf: 1
        const auto cornerShift = 1.0f + shelfWeight * (std::sqrt (amplitude) - 1.0f); // shelf: sqrt(A), bell: 1

        const auto g = warpedFrequency (newCutoffHz) / cornerShift;
        const auto k = 1.0f / (newQ * dampingAmplitude);

        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;

        bandMix = k * (amplitude * dampingAmplitude - 1.0f); // bell: k (A^2 - 1), shelf: k (A - 1)
        lowMix = shelfWeight * (newGainLinear - 1.0f);
    }

    float processSample (int channel, float x) noexcept
    {
        auto& ic1eq = bandState[static_cast<std::size_t> (channel)];
        auto& ic2eq = lowState[static_cast<std::size_t> (channel)];

        const auto v3 = x - ic2eq;
        const auto v1 = a1 * ic1eq + a2 * v3;
        const auto v2 = ic2eq + a2 * ic1eq + a3 * v3;
        ic1eq = 2.0f * v1 - ic1eq;
        ic2eq = 2.0f * v2 - ic2eq;

        return x + bandMix * v1 + lowMix * v2;
    }

private:
    static constexpr double pi = 3.141592653589793238;

    /** The prewarped cutoff, tan(pi * fc / fs). Most glides move only a gain,
        and the equaliser's middle bell never moves, so the tangent (the
        update's dearest part) is kept until the cutoff changes. */
    float warpedFrequency (float frequencyHz) noexcept
    {
        const auto cutoff = std::min (frequencyHz, highestCutoffHz);
        if (cutoff != warpedForCutoffHz)
        {
            warpedForCutoffHz = cutoff;
            warpedCutoff = std::tan (piOverSampleRate * cutoff);
        }
        return warpedCutoff;
    }

    static constexpr double highestCutoffFraction = 0.49;

    float shelfWeight; // 1 for the shelf, 0 for the bell
    float bellWeight;  // 0 for the shelf, 1 for the bell
    float piOverSampleRate = static_cast<float> (pi / 48000.0);
    float highestCutoffHz = static_cast<float> (highestCutoffFraction * 48000.0);

    // The last settings, so that a new sample rate recomputes them.
    float cutoffHz = 1000.0f;
    float q = 0.7071f;
    float gainLinear = 1.0f;

    float warpedForCutoffHz = -1.0f; // no cutoff is negative: nothing computed yet
    float warpedCutoff = 0.0f;

    // Until the first setParameters the filter passes its input unchanged.
    float a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    float bandMix = 0.0f, lowMix = 0.0f;

    // Trapezoidal integrator states per channel: band-pass and low-pass.
    std::array<float, maxChannels> bandState {};
    std::array<float, maxChannels> lowState {};
};
