/*
 * Turns the ratio of output RMS to input RMS raised to 3.12 into a reading in dB, maps it through
 * a power curve into 0..1, and drives a linear smoother toward it. Each call returns the
 * smoother's next value; update() restarts the glide from the shown value with a length sized by
 * the jump.
 */
#include "processor/DriveIndicatorReading.h"

#include <cmath>

float DriveIndicatorReading::curveFor (float drive, float inputTrimDb) noexcept
{
    const auto trimGain = juce::Decibels::decibelsToGain (inputTrimDb);
    // E.g. drive 1 and 0 dB trim: 0.2 * (5.5 * 1 + 1) = 1.3.
    return (float) (0.2 * (5.5 * (double) drive + (double) trimGain));
}

float DriveIndicatorReading::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Below 100 kHz this ramp floors to zero samples, so targets set outside update() are reached
    // at once.
    indicatorSmoother.reset (sampleRate, 0.00001);
    indicatorSmoother.setTargetValue (1.0f);
    lastIndicatorValue = 1.0f;
    return indicatorSmoother.getNextValue();
}

float DriveIndicatorReading::release() noexcept
{
    indicatorSmoother.setTargetValue (1.0f);
    return 1.0f;
}

float DriveIndicatorReading::stepTowardRest() noexcept
{
    indicatorSmoother.setTargetValue (1.0f);
    return indicatorSmoother.getNextValue();
}

float DriveIndicatorReading::update (float inputRms, float outputRms, float driveCurve, float publishedValue) noexcept
{
    // Stays 0 dB when the input is silent, which sends the indicator back toward rest below; a
    // silent output gives -100 dB.
    auto readingDb = 0.0;
    if (inputRms != 0.0f)
    {
        const auto ratio = (double) outputRms / std::pow ((double) inputRms, 3.12);
        readingDb = ratio > 0.0 ? std::max (20.0 * std::log10 (ratio), -100.0) : -100.0;
    }

    // A negative reading raised to a fractional power is not a number, and stays so.
    auto reading = (float) std::pow (readingDb / 100.0, (double) driveCurve);
    if (reading < 0.0f)
        reading = 0.0f;
    else if (reading > 1.0f)
        reading = 1.0f;

    // Only a positive reading restarts the glide; zero or below heads back to 1.
    if (readingDb > 0.0)
    {
        // Bigger jumps glide longer: |change| 0.106907..6.4 maps onto 0.3..10 ms.
        const auto ramp = (std::abs (reading - lastIndicatorValue) - 0.106907f) * 0.0097f / 6.293093f + 0.0003f;
        // A change under 0.106907, or a NaN ramp, gives no steps, so the smoother jumps straight
        // to the reading.
        const auto steps = std::isnan (ramp) ? 0 : (int) std::floor ((double) ramp * sampleRate);

        indicatorSmoother.reset (steps);
        // Starts from the value shown rather than where the smoother stood.
        indicatorSmoother.setCurrentAndTargetValue (publishedValue);
        indicatorSmoother.setTargetValue (reading);
    }
    else
    {
        indicatorSmoother.setTargetValue (1.0f);
    }

    lastIndicatorValue = reading;
    return indicatorSmoother.getNextValue();
}
