#pragma once

#include <algorithm>
#include <cmath>

/** The measurement behind the automatic make-up gain: how much quieter or
    louder the processed signal is than the incoming one, as the ratio of
    their energies, so that the loud moments that carry a passage's loudness
    weigh as they sound and pauses weigh nothing.

    It works in two ways:
    - Settled: each window of a fixed length (2.13 s unless set otherwise)
      compares the energies over the whole window and moves the offset 5 % of
      the way to its own difference, up or down alike. Music that moves in
      level moves the offset slowly and evenly both ways.
    - Learning: while it has no offset that fits the settings (a new
      instance, a new Type, a new drive), the offset is the energy ratio of
      everything measured since then, updated as it comes in, until a
      window's worth of signal has been measured; then it settles from there.

    Counting samples, not blocks, makes every host hear the same at any block
    size. Lives as long as the processor: preparation and release keep it.

    The processed level it is given is the one the static make-up (the Type's
    compensation and the drive term) will give, so the offset holds only what
    those terms leave over. Stretches that say nothing about that (a silent
    input or a silenced output, a Type change's fade, a block the entry guard
    had to repair) still count toward a settled window's length but not its
    energy, and a window with none left changes nothing. The offset stays
    within +-maximumOffsetDb whatever the input, and is applied once: it
    brings the level back to the input's.
*/
class AutoGainMeasurement
{
public:
    static constexpr double defaultWindowSeconds = 200.0 * 512.0 / 48000.0;
    // Wide enough for the most the Types compress (Types B and H at full drive on
    // full-scale noise, about 29 dB), so that their level too is made up.
    static constexpr float maximumOffsetDb = 30.0f;
    static constexpr double silentMeanSquare = 1.0e-8; // -80 dBFS
    static constexpr float smoothing = 0.05f;

    /** The settled window's length, and while learning: how much signal the
        offset it starts from weighs as, and how much of what was measured
        before a further change still counts (a knob being turned changes the
        settings block after block). Take effect from the next window. */
    void setTimings (long long windowLength, long long startingWeightLength, long long historyLength) noexcept
    {
        windowSamples = std::max (1LL, windowLength);
        startingWeightSamples = std::max (0LL, startingWeightLength);
        historySamples = std::max (1LL, historyLength);
    }

    /** The settings the offset was measured with changed: learn it again from
        the signal, starting from `startingOffsetDb`. */
    void relearn (float startingOffsetDb) noexcept
    {
        setOffset (startingOffsetDb);
        startingOffset = autoGainOffset;

        if (learning && learnt.measuredSamples > historySamples)
            learnt.scale ((double) historySamples / (double) learnt.measuredSamples);
        else if (! learning)
            learnt = {};

        learning = true;
        settled = {};
    }

    /** Nothing learnt so far fits any more (a new Type, a new instance):
        learn it again, from `startingOffsetDb` alone. */
    void startAfresh (float startingOffsetDb) noexcept
    {
        learnt = {};
        relearn (startingOffsetDb);
    }

    bool isLearning() const noexcept { return learning; }

    /** numSamples of signal whose incoming and processed mean squares were
        these. Returns true when the offset changed. */
    bool addStretch (double incomingMeanSquare, double processedMeanSquare, int numSamples, bool measurable) noexcept
    {
        if (numSamples <= 0)
            return false;

        const auto counts = measurable && incomingMeanSquare > silentMeanSquare && processedMeanSquare > silentMeanSquare
                            && std::isfinite (incomingMeanSquare) && std::isfinite (processedMeanSquare);

        if (learning)
        {
            if (! counts)
                return false;

            learnt.add (incomingMeanSquare, processedMeanSquare, numSamples);
            const auto measured = (double) std::min (learnt.measuredSamples, windowSamples);
            learning = measured < (double) windowSamples;

            // The first moments of a passage can stand for it poorly (a hi-hat
            // before the first kick): the offset it started from weighs as
            // some signal of its own, less and less until a window's worth
            // has been measured.
            const auto startingWeight = (double) startingWeightSamples * (1.0 - measured / (double) windowSamples);
            const auto weight = (float) (measured / (measured + startingWeight));
            return setOffset (startingOffset + weight * (learnt.differenceDb() - startingOffset));
        }

        if (counts)
            settled.add (incomingMeanSquare, processedMeanSquare, numSamples);
        settled.elapsedSamples += numSamples;
        if (settled.elapsedSamples < windowSamples)
            return false;

        const auto window = settled;
        settled = {};
        if (window.measuredSamples == 0)
            return false;

        return setOffset (autoGainOffset + smoothing * (window.differenceDb() - autoGainOffset));
    }

    /** Level difference, incoming minus processed, in dB. */
    float getOffsetDb() const noexcept { return autoGainOffset; }

    /** Drops any value that is not a number or infinite (preparation calls it). */
    void discardNonFiniteState() noexcept
    {
        if (! std::isfinite (autoGainOffset))
            autoGainOffset = 0.0f;
        if (! learnt.isFinite())
            learnt = {};
        if (! settled.isFinite())
            settled = {};
    }

private:
    struct Energies
    {
        double incoming = 0.0, processed = 0.0;
        long long measuredSamples = 0, elapsedSamples = 0;

        void add (double incomingMeanSquare, double processedMeanSquare, int numSamples) noexcept
        {
            incoming += incomingMeanSquare * numSamples;
            processed += processedMeanSquare * numSamples;
            measuredSamples += numSamples;
        }

        void scale (double factor) noexcept
        {
            incoming *= factor;
            processed *= factor;
            measuredSamples = (long long) ((double) measuredSamples * factor);
        }

        float differenceDb() const noexcept { return (float) (10.0 * std::log10 (incoming / processed)); }
        bool isFinite() const noexcept { return std::isfinite (incoming) && std::isfinite (processed); }
    };

    bool setOffset (float offsetDb) noexcept
    {
        if (! std::isfinite (offsetDb))
            return false;

        const auto previous = autoGainOffset;
        autoGainOffset = std::clamp (offsetDb, -maximumOffsetDb, maximumOffsetDb);
        return autoGainOffset != previous;
    }

    long long windowSamples = (long long) (defaultWindowSeconds * 48000.0);
    long long startingWeightSamples = 12000;
    long long historySamples = 4800;

    bool learning = true;
    Energies learnt, settled;
    float autoGainOffset = 0.0f;
    float startingOffset = 0.0f; // while learning: where it started from
};
