#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Moves the output between the processed signal and the bypassed one (the
    input delayed by the reported latency) over a short crossfade, whichever
    way the power switch or the host's bypass goes, so that neither clicks.

    Per block: setProcessing() with the wanted state, then, unless the block is
    bypassed throughout (isBypassed: nothing needs processing), mix() while it
    isFading(). Sized by prepare(); the block calls never allocate.
*/
class BypassCrossfade
{
public:
    static constexpr double fadeSeconds = 0.015;

    void prepare (double sampleRate, int numChannels, int maximumBlockSize, bool processing);

    void setProcessing (bool shouldProcess) noexcept { processing = shouldProcess; }

    /** Bypassed and staying so: the processed path need not run. */
    bool isBypassed() const noexcept { return position == 0 && ! processing; }

    /** The processed path comes back after being bypassed throughout: it must
        start afresh, from where the fade-in starts. */
    bool isResuming() const noexcept { return position == 0 && processing; }

    /** The output is between the two, or moving. */
    bool isFading() const noexcept { return processing ? position < fadeLength : position > 0; }

    /** Room for this block's bypassed signal, with the block's channels and
        samples (at most the prepared ones). */
    juce::AudioBuffer<float> bypassedBlock (int numChannels, int numSamples) noexcept;

    /** Replaces `processed` by the crossfade between it and `bypassed`, moving
        one step per sample toward the wanted state. */
    void mix (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& bypassed) noexcept;

private:
    juce::AudioBuffer<float> bypassed;
    int fadeLength = 1;
    int position = 0; // 0: bypassed, fadeLength: processed
    bool processing = true;
};
