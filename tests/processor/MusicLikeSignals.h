#pragma once

// Material that moves in level the way music does, for tests of what a
// listener hears: speech-like syllables with pauses, a drum loop, a plucked
// bass line and a sustained chord. Each is synthesised (deterministic for a
// seed), the same on every channel, and scaled to a given peak. Test code only.

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace music
{
enum class Material
{
    speech,
    drums,
    bass,
    chord
};

inline std::string nameOf (Material material)
{
    switch (material)
    {
        case Material::speech: return "speech";
        case Material::drums:  return "drums";
        case Material::bass:   return "bass";
        case Material::chord:  return "chord";
    }
    return "?";
}

namespace detail
{
constexpr double twoPi = 6.283185307179586476925;

/** A two-pole resonator (constant peak gain band-pass), in double precision. */
class Resonator
{
public:
    void set (double frequency, double bandwidth, double sampleRate)
    {
        const auto r = std::exp (-juce::MathConstants<double>::pi * bandwidth / sampleRate);
        a1 = -2.0 * r * std::cos (twoPi * frequency / sampleRate);
        a2 = r * r;
        gain = 1.0 - r;
    }

    double process (double x)
    {
        const auto y = gain * (x - x2) - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }

private:
    double a1 = 0.0, a2 = 0.0, gain = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

/** Syllables of 120 to 300 ms on a voice of 100 to 180 Hz through two vowel
    formants, some led by a hiss, in words of two to four with short gaps,
    and pauses of 0.3 to 1.2 s between phrases. */
inline std::vector<double> speech (int numSamples, double sampleRate, std::mt19937& random)
{
    std::vector<double> out ((size_t) numSamples, 0.0);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const auto between = [&] (double low, double high) { return low + (high - low) * unit (random); };

    auto position = (int) (0.2 * sampleRate);
    while (position < numSamples)
    {
        const auto syllablesInWord = 2 + (int) (unit (random) * 3.0);
        for (int syllable = 0; syllable < syllablesInWord && position < numSamples; ++syllable)
        {
            const auto length = (int) (between (0.12, 0.3) * sampleRate);
            const auto pitch = between (100.0, 180.0);
            const auto loudness = std::pow (10.0, between (-9.0, 0.0) / 20.0);
            const auto hiss = unit (random) < 0.4 ? (int) (0.05 * sampleRate) : 0;
            Resonator first, second, sibilance;
            first.set (between (300.0, 800.0), 80.0, sampleRate);
            second.set (between (900.0, 2300.0), 120.0, sampleRate);
            sibilance.set (between (4000.0, 6500.0), 1500.0, sampleRate);

            auto phase = 0.0;
            for (int i = 0; i < hiss + length && position + i < numSamples; ++i)
            {
                auto sample = 0.0;
                if (i < hiss)
                {
                    const auto envelope = std::sin (juce::MathConstants<double>::pi * i / hiss);
                    sample = 0.3 * envelope * sibilance.process (between (-1.0, 1.0));
                }
                else
                {
                    const auto k = i - hiss;
                    const auto attack = std::min (1.0, k / (0.02 * sampleRate));
                    const auto release = std::min (1.0, (length - k) / (0.04 * sampleRate));
                    phase += pitch * (1.0 + 0.03 * std::sin (twoPi * 4.0 * k / sampleRate)) / sampleRate;
                    const auto pulse = phase - std::floor (phase) < 0.5 ? 1.0 : -1.0; // glottal buzz
                    sample = attack * release * (first.process (pulse) * 2.0 + second.process (pulse));
                }
                out[(size_t) (position + i)] = loudness * sample;
            }
            position += hiss + length + (int) (between (0.03, 0.1) * sampleRate);
        }
        if (unit (random) < 0.5)
            position += (int) (between (0.3, 1.2) * sampleRate); // end of a phrase
    }
    return out;
}

/** 120 bpm: kick on every beat's first and the "and" of three, snare on two
    and four, a hi-hat on every eighth, each hit's strength varied a little. */
inline std::vector<double> drums (int numSamples, double sampleRate, std::mt19937& random)
{
    std::vector<double> out ((size_t) numSamples, 0.0);
    std::uniform_real_distribution<double> unit (0.0, 1.0);
    const auto eighth = 0.25 * sampleRate;

    const auto addHit = [&] (int start, int kind)
    {
        const auto strength = 0.8 + 0.2 * unit (random);
        const auto length = (int) (0.8 * sampleRate);
        auto phase = 0.0;
        auto previousNoise = 0.0;
        for (int i = 0; i < length && start + i < numSamples; ++i)
        {
            const auto t = i / sampleRate;
            const auto noise = unit (random) * 2.0 - 1.0;
            auto sample = 0.0;
            if (kind == 0) // kick: a falling thump
            {
                phase += (50.0 + 100.0 * std::exp (-t / 0.03)) / sampleRate;
                sample = std::sin (twoPi * phase) * std::exp (-t / 0.15);
            }
            else if (kind == 1) // snare: a tone and a burst of noise
            {
                phase += 190.0 / sampleRate;
                sample = 0.5 * std::sin (twoPi * phase) * std::exp (-t / 0.05) + 0.6 * noise * std::exp (-t / 0.09);
            }
            else // hi-hat: bright noise, short
            {
                sample = 0.35 * (noise - previousNoise) * std::exp (-t / 0.025);
            }
            previousNoise = noise;
            out[(size_t) (start + i)] += strength * sample;
        }
    };

    for (int step = 0; step * eighth < numSamples; ++step)
    {
        const auto start = (int) (step * eighth);
        const auto inBar = step % 8;
        if (inBar == 0 || inBar == 5)
            addHit (start, 0);
        if (inBar == 2 || inBar == 6)
            addHit (start, 1);
        addHit (start, 2);
    }
    return out;
}

/** A plucked string (Karplus-Strong) on eighth notes at 120 bpm through a
    two-bar line from 41 to 98 Hz, with rests. */
inline std::vector<double> bass (int numSamples, double sampleRate, std::mt19937& random)
{
    std::vector<double> out ((size_t) numSamples, 0.0);
    std::uniform_real_distribution<double> unit (-1.0, 1.0);
    static constexpr double line[] = { 41.2, 0.0, 41.2, 49.0, 55.0, 0.0, 73.4, 55.0,
                                       43.7, 43.7, 0.0, 65.4, 98.0, 87.3, 0.0, 49.0 };
    const auto eighth = (int) (0.25 * sampleRate);

    std::vector<double> string;
    size_t index = 0;
    auto sounding = false;
    for (int i = 0; i < numSamples; ++i)
    {
        if (i % eighth == 0)
        {
            const auto note = line[(size_t) (i / eighth) % std::size (line)];
            sounding = note > 0.0;
            if (sounding)
            {
                string.assign ((size_t) std::max (2.0, std::round (sampleRate / note)), 0.0);
                for (auto& value : string)
                    value = unit (random);
                index = 0;
            }
        }
        if (! sounding)
            continue; // a rest: the string is damped at once

        const auto next = (index + 1) % string.size();
        const auto sample = string[index];
        string[index] = 0.498 * (string[index] + string[next]);
        index = next;
        out[(size_t) i] = sample;
    }
    return out;
}

/** Four notes with their overtones, held, moving to the next chord every two
    seconds through a 50 ms crossfade. */
inline std::vector<double> chord (int numSamples, double sampleRate, std::mt19937&)
{
    std::vector<double> out ((size_t) numSamples, 0.0);
    static constexpr double chords[][4] = {
        { 130.8, 164.8, 196.0, 246.9 }, { 110.0, 130.8, 164.8, 196.0 },
        { 87.3, 110.0, 130.8, 164.8 },  { 98.0, 123.5, 146.8, 174.6 },
    };
    const auto chordLength = 2.0 * sampleRate;
    const auto fade = 0.05 * sampleRate;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = i / sampleRate;
        const auto which = (size_t) (i / chordLength);
        const auto intoChord = i - (double) which * chordLength;
        const auto weight = std::min (1.0, intoChord / fade);

        const auto voice = [&] (size_t chordIndex)
        {
            auto sum = 0.0;
            for (auto frequency : chords[chordIndex % 4])
                for (int harmonic = 1; harmonic <= 5; ++harmonic)
                    sum += std::sin (twoPi * frequency * harmonic * t * (1.0 + 0.002 * std::sin (twoPi * 5.0 * t)))
                           / harmonic;
            return sum;
        };
        out[(size_t) i] = weight * voice (which) + (which > 0 && weight < 1.0 ? (1.0 - weight) * voice (which - 1) : 0.0);
    }
    return out;
}
} // namespace detail

/** numSamples of the material on every channel, its highest peak at peakDb dBFS. */
inline juce::AudioBuffer<float> make (Material material, int numChannels, int numSamples, double sampleRate,
                                      double peakDb, std::uint32_t seed = 1)
{
    std::mt19937 random (seed);
    std::vector<double> mono;
    switch (material)
    {
        case Material::speech: mono = detail::speech (numSamples, sampleRate, random); break;
        case Material::drums:  mono = detail::drums (numSamples, sampleRate, random); break;
        case Material::bass:   mono = detail::bass (numSamples, sampleRate, random); break;
        case Material::chord:  mono = detail::chord (numSamples, sampleRate, random); break;
    }

    auto peak = 0.0;
    for (auto sample : mono)
        peak = std::max (peak, std::abs (sample));
    const auto scale = peak > 0.0 ? std::pow (10.0, peakDb / 20.0) / peak : 0.0;

    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (channel, i, (float) (scale * mono[(size_t) i]));
    return buffer;
}
} // namespace music
