#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The drive indicator: compares the level after the networks and output
    filters with the level entering them, on a curve whose steepness follows
    the drive and input trim, and glides toward each new reading one step per
    block. 1.0 is its rest value. Every call returns the value to publish.
*/
class DriveIndicatorReading
{
public:
    float prepare (double sampleRate) noexcept;
    float release() noexcept;

    /** Power off: one step back toward rest. */
    float stepTowardRest() noexcept;

    /** One processed block. publishedValue is the value currently shown. */
    float update (float inputRms, float outputRms, float driveCurve, float publishedValue) noexcept;

    /** The curve's exponent for this block's drive and input trim (in dB). */
    static float curveFor (float drive, float inputTrimDb) noexcept;

private:
    juce::LinearSmoothedValue<float> indicatorSmoother;
    float lastIndicatorValue = 1.0f;
    double sampleRate = 0.0;
};
