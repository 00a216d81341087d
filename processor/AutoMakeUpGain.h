#pragma once

#include "processor/AutoGainMeasurement.h"
#include "processor/DecibelGlide.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

/** The make-up gain at the end of the processed path, from two parts:

    - the static make-up (with AUTOGAIN on the Type's compensation and the
      drive term, with it off the drive once more), gliding in dB over 0.1 s
      as the drive does, so that the two move the level one way;
    - the learnt offset: what the measurement (AutoGainMeasurement) finds the
      static terms miss. Settled, it moves once per measurement window, 5 % of
      the way either way, and glides to each new value over the next window,
      so that the level drifts slowly and never steps. When the static terms
      change (the drive, or the Type), it is learnt again from the signal
      that follows, within a window.

    Works in stretches of 32 samples, so it behaves alike at any host block
    size. Sized by prepare(); processing never allocates.
*/
class AutoMakeUpGain
{
public:
    /** The lowest drive (0.05): the signal reaches the networks too quietly
        for any Type to compress it, so no offset is needed there. */
    static constexpr float linearDriveDb = -26.0f;

    void prepare (double sampleRate);

    /** Processing resumes after a pause: the glides end at their targets. */
    void restart() noexcept;

    /** The Type changed (at the swap of its networks, while the signal is
        silent): the offset learnt with the old one is dropped and learnt
        again, from what a Type that does not compress would need, and the
        glides end at their targets. */
    void startAfresh() noexcept;

    /** The measurement's window; takes effect from its next window. */
    void setMeasurementWindow (double seconds) noexcept;

    /** Per block: the selected Type's compensation in dB, and the drive (a
        gain) that the make-up compensates with AUTOGAIN on and repeats with
        it off. */
    void setTargets (float typeCompensationDb, float drive, bool autoGainOn) noexcept;

    /** Measures `processed` against `alignedInput` (the input at the same
        moment, of the same length) and applies the make-up to `processed`.
        Blocks that are not `measurable` are left out of the measurement. */
    void process (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& alignedInput,
                  bool measurable) noexcept;

    /** The offset the measurement has learnt, in dB. */
    float getOffsetDb() const noexcept { return measurement.getOffsetDb(); }

    /** The make-up the signal gets now, in dB: the static terms and the offset. */
    float getAppliedDb() const noexcept { return staticMakeup.getCurrentDb() + appliedOffset.getCurrentDb(); }

    /** After a fault: drops state that is not finite. */
    void discardNonFiniteState() noexcept;

private:
    void processStretch (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& alignedInput, int start,
                         int numSamples, bool measurable) noexcept;

    /** Ends the offset's glide at the offset AUTOGAIN calls for now. */
    void snapOffset() noexcept;

    /** The offset applied with AUTOGAIN as it is now. */
    float offsetTargetDb() const noexcept { return autoGain ? measurement.getOffsetDb() : 0.0f; }

    AutoGainMeasurement measurement;
    DecibelGlide staticMakeup;
    DecibelGlide appliedOffset;

    double sampleRate = 48000.0;
    double windowSeconds = AutoGainMeasurement::defaultWindowSeconds;
    int windowGlideSteps = 1;
    int switchGlideSteps = 1;

    // The static terms as a power ratio that the measurement alone applies
    // (with AUTOGAIN off); 1 when they are applied to the signal itself.
    double measuredOnlyPower = 1.0;
    bool autoGain = true;
    float lastStaticMakeupDb = std::numeric_limits<float>::quiet_NaN();
    float lastDriveDb = 0.0f;
    float lastLinearOffsetDb = 0.0f;
};
