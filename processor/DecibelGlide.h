#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A gain that glides linearly in decibels, one step per sample, over a fixed
    ramp. Two such glides moving in opposite directions over the same ramp (the
    drive and the make-up that compensates it) keep their product moving one
    way from the old level to the new one; glides that are linear in gain
    would make it bulge in between.

    A new target starts a new glide of the full ramp from the current value;
    the first target after construction is taken at once. Gains at or below
    -100 dB are silence. Processing thread only; never allocates.
*/
class DecibelGlide
{
public:
    void prepare (double sampleRate, double rampSeconds) noexcept;

    void setTargetDb (float decibels) noexcept;

    /** The same, over `steps` samples instead of the prepared ramp. */
    void glideTo (float decibels, int steps) noexcept;

    /** Ends any glide at its target. */
    void snapToTarget() noexcept;

    float getCurrentDb() const noexcept { return currentDb; }
    bool isGliding() const noexcept { return remainingSteps > 0; }
    float getTargetDb() const noexcept { return targetDb; }

    /** Multiplies samples [start, start + numSamples) of every channel by the
        gain, moving the glide on by numSamples steps. */
    void apply (juce::AudioBuffer<float>& buffer, int start, int numSamples) noexcept;

private:
    float currentDb = 0.0f;
    float targetDb = 0.0f;
    float stepDb = 0.0f;
    int remainingSteps = 0;
    int rampSteps = 0;
    bool hasTarget = false;
};
