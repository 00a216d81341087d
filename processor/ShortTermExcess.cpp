/*
 * Tells, stretch by stretch, how many dB a processed signal stands above its input, as the smaller
 * of two estimates: two LevelFollower averages, and summed energies over a ring of 32-sample bins
 * spanning about 25 ms. prepare() sizes the ring and calls reset(). add() then updates both
 * measures with each stretch and decides whether the stretch may answer. discardNonFiniteState()
 * clears any state holding NaN or infinity.
 */
#include "processor/ShortTermExcess.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double levelSeconds = 0.005;
constexpr double windowSeconds = 0.025;
constexpr double fallingRatio = 0.1; // -10 dB below the input's short-term level
constexpr double risingRatio = 0.25; // the last 25 ms 6 dB below it
constexpr double silentMeanSquare = 1.0e-8; // -80 dBFS

float decibelsOfRatio (double numerator, double denominator) noexcept
{
    return (float) (10.0 * std::log10 (numerator / denominator));
}
} // namespace

void ShortTermExcess::prepare (double sampleRate)
{
    inputLevel.prepare (sampleRate, levelSeconds);
    signalLevel.prepare (sampleRate, levelSeconds);
    // The ring covers at least 25 ms in whole bins: at 48 kHz, 0.025 × 48000 / 32 = 37.5 rounds up
    // to 38 bins (1216 samples). There is always at least one bin.
    bins.resize ((size_t) std::max (1.0, std::ceil (windowSeconds * sampleRate / binLength)));
    reset();
}

void ShortTermExcess::reset() noexcept
{
    inputLevel.reset();
    signalLevel.reset();
    // Each bin starts as 32 samples of silence, so the window has its full length from the start,
    // and the rising test refuses the first stretches of input.
    std::fill (bins.begin(), bins.end(), Energy { 0.0, 0.0, binLength });
    nextBin = 0;
    filling = {};
}

void ShortTermExcess::discardNonFiniteState() noexcept
{
    auto finite = std::isfinite (inputLevel.getMeanSquare()) && std::isfinite (signalLevel.getMeanSquare())
                  && std::isfinite (filling.input) && std::isfinite (filling.signal);
    for (const auto& bin : bins)
        finite = finite && std::isfinite (bin.input) && std::isfinite (bin.signal);
    if (! finite)
        reset();
}

bool ShortTermExcess::add (double inputMeanSquare, double signalMeanSquare, int numSamples, float& excessDb) noexcept
{
    if (numSamples <= 0)
        return false;

    inputLevel.add (inputMeanSquare, numSamples);
    signalLevel.add (signalMeanSquare, numSamples);

    filling.input += inputMeanSquare * numSamples;
    filling.signal += signalMeanSquare * numSamples;
    filling.numSamples += numSamples;
    // A bin closes once it holds at least 32 samples, even when one stretch overfills it. Bins can
    // therefore differ in length, which is why the window sums numSamples.
    if (filling.numSamples >= binLength)
    {
        bins[nextBin] = filling;
        nextBin = (nextBin + 1) % bins.size();
        filling = {};
    }

    auto window = filling;
    for (const auto& bin : bins)
    {
        window.input += bin.input;
        window.signal += bin.signal;
        window.numSamples += bin.numSamples;
    }

    // A chain's tails after the input falls away, and its own start after the
    // input sets in, say nothing about its gain.
    const auto inputNow = inputLevel.getMeanSquare();
    const auto signalNow = signalLevel.getMeanSquare();
    const auto inputFalling = inputMeanSquare < fallingRatio * inputNow;
    // Compares the window's mean square, window.input / numSamples, with a quarter of the fast
    // level without dividing. Example: fast level 0.01 over 1216 samples needs a window.input of
    // at least 3.04.
    const auto inputRising = window.input < risingRatio * inputNow * window.numSamples;
    if (inputFalling || inputRising || inputNow <= silentMeanSquare || signalNow <= silentMeanSquare
        || window.signal <= 0.0)
        return false;

    // The checks above leave every level in both ratios positive, so a logarithm can only fail on
    // overflow, which the isfinite test turns into no answer.
    excessDb = std::min (decibelsOfRatio (signalNow, inputNow), decibelsOfRatio (window.signal, window.input));
    return std::isfinite (excessDb);
}
