#pragma once

#include "processor/AutoGainMeasurement.h"
#include "processor/DecibelGlide.h"
#include "processor/ShortTermExcess.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The make-up gain at the end of the processed path, from three parts:

    - the static make-up (with AUTOGAIN on the Type's compensation and the
      drive term, with it off the drive once more), gliding in dB over 0.1 s
      as the drive does, so that the two move the level one way;
    - the slow measurement (AutoGainMeasurement) of what the static terms
      miss, which rises over tens of seconds;
    - a fast release: whenever the made-up output stands more than
      releaseMarginDb above its input (aligned in time with it, measured by
      ShortTermExcess), the offset comes down to that margin at once, so that
      a loud passage's offset is never carried into a quiet one.

    Works in stretches of 32 samples, so it behaves alike at any host block
    size. Sized by prepare(); processing never allocates.
*/
class AutoMakeUpGain
{
public:
    static constexpr float releaseMarginDb = 1.0f;

    /** Allocates. */
    void prepare (double sampleRate);

    /** Processing resumes after a pause: the level followers start afresh and
        the glides end at their targets. */
    void restart() noexcept;

    /** See AutoGainMeasurement; takes effect from its next window. */
    void setMeasurementWindow (int samples) noexcept { measurement.setWindowSamples (samples); }

    /** Per block. staticMakeupDb: the Type's compensation and the drive term;
        driveDb: the drive, which the make-up repeats with AUTOGAIN off. */
    void setTargets (float staticMakeupDb, float driveDb, bool autoGainOn) noexcept;

    /** Measures `processed` against `alignedInput` (the input at the same
        moment, of the same length) and applies the make-up to `processed`.
        Blocks that are not `measurable` are left out of the slow measurement. */
    void process (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& alignedInput,
                  bool measurable) noexcept;

    float getOffsetDb() const noexcept { return measurement.getOffsetDb(); }

    /** After a fault: drops state that is not finite. */
    void discardNonFiniteState() noexcept;

private:
    void processStretch (juce::AudioBuffer<float>& processed, const juce::AudioBuffer<float>& alignedInput, int start,
                         int numSamples, bool measurable) noexcept;

    /** Gathers stretches into the slow measurement's longer ones. */
    void addToSegment (double incomingMeanSquare, double madeUpMeanSquare, int numSamples, bool measurable) noexcept;

    struct Segment
    {
        double input = 0.0, madeUp = 0.0; // sums of squares
        int numSamples = 0;
        bool measurable = true;
    };

    AutoGainMeasurement measurement;
    ShortTermExcess excess;
    DecibelGlide staticMakeup;

    Segment segment;
    int segmentLength = 1;

    // The static terms as a power ratio that the measurement alone applies
    // (with AUTOGAIN off); 1 when they are applied to the signal itself.
    double measuredOnlyPower = 1.0;
    bool autoGain = true;

    // The offset as applied: it follows the measurement smoothly upward, and
    // down at once when the release lowers it.
    float appliedOffsetDb = 0.0f;
    float appliedOffsetGain = 1.0f;
    double offsetRiseSamples = 1.0;
};
