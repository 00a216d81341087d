#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

/** Checks and repairs on whole blocks that keep the chain safe from what a host
    may send. Each is one pass over the samples, written so that the compiler
    can vectorise it.
*/
namespace BlockSafety
{
/** Far above any real signal (+60 dBFS), yet small enough that no stage can
    overflow on it. */
inline constexpr float largestInputSample = 1000.0f;

/** Replaces samples that are not finite, and subnormal ones, by 0 and holds
    the rest within +-largestInputSample. Returns true when it changed any
    sample (a subnormal one may not count). */
inline bool makeInputSafe (juce::AudioBuffer<float>& buffer) noexcept
{
    auto changed = false;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        auto* data = buffer.getWritePointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const auto x = data[i];
            const auto magnitude = std::abs (x);
            const auto normal = magnitude <= std::numeric_limits<float>::max() && magnitude >= std::numeric_limits<float>::min();
            const auto held = std::min (std::max (x, -largestInputSample), largestInputSample);
            const auto safe = normal ? held : 0.0f;
            changed |= ! (safe == x);
            data[i] = safe;
        }
    }
    return changed;
}

/** True when every sample is finite and below 2^exponentLimit in magnitude.
    Checks only the exponent bits (an exponent of all ones is an infinity or
    not a number), so the pass vectorises. */
inline bool isWithinMagnitude (const juce::AudioBuffer<float>& buffer, int exponentLimit) noexcept
{
    constexpr std::uint32_t exponentBits = 0x7f800000u;
    const auto limitBits = (std::uint32_t) (127 + exponentLimit) << 23;
    std::uint32_t outside = 0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
    {
        const auto* data = buffer.getReadPointer (channel);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            outside |= (bits & exponentBits) >= limitBits;
        }
    }
    return outside == 0;
}

/** No real signal inside the chain comes near 2^24 (about +144 dBFS): from
    entry samples of at most +-1000, the gains and boosts up to the make-up
    reach about 1e6. Anything beyond is a stage gone wrong. */
inline bool holdsARealSignal (const juce::AudioBuffer<float>& buffer) noexcept
{
    return isWithinMagnitude (buffer, 24);
}

/** Every sample finite (any magnitude). */
inline bool isFinite (const juce::AudioBuffer<float>& buffer) noexcept
{
    return isWithinMagnitude (buffer, 128);
}

/** RMS of one channel over the whole block, squares and sum in double
    precision so that no finite sample can overflow it; 0 for a channel the
    block lacks, an empty block or one marked clear. */
inline float channelRms (const juce::AudioBuffer<float>& buffer, int channel) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    if (channel < 0 || channel >= buffer.getNumChannels() || numSamples <= 0 || buffer.hasBeenCleared())
        return 0.0f;

    const auto* data = buffer.getReadPointer (channel);
    auto sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double) data[i] * (double) data[i];
    return (float) std::sqrt (sum / numSamples);
}
} // namespace BlockSafety
