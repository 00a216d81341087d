/*
 * Drives MeterComponent's timer callback by hand against a Level that holds a lamp value and a
 * meter value, and checks when the clip light is visible. A second test checks the starting state
 * and the layout, with the level strip placed in front of the light.
 */
#include "controls/MeterComponent.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct ClipCase
{
    const char* what;
    float lampValue;
    float meterValue;
    bool lit;
};

float nextAbove (float x)
{
    // Returns the smallest float above x, stepping toward 100.
    return std::nextafter (x, 100.0f);
}
} // namespace

TEST (MeterComponent, clipLightFollowsBothThresholds)
{
    const float nearestLampThreshold = 6.789582f; // widened, it lies just below 6.789582
    // The level lights the lamp only when it is strictly above 6.0, and the lamp value lights it
    // only when strictly above the float nearest its threshold. A NaN in either value lights
    // nothing by itself, but a loud level still lights the lamp when the lamp value is NaN.
    const ClipCase cases[] {
        { "silence", 0.0f, 0.0f, false },
        { "level exactly 6", 0.0f, 6.0f, false },
        { "level just above 6", 0.0f, nextAbove (6.0f), true },
        { "lamp at the float nearest the threshold", nearestLampThreshold, 0.0f, false },
        { "lamp just above it", nextAbove (nearestLampThreshold), 0.0f, true },
        { "loud level", 0.0f, 6.5f, true },
        { "level not a number", 0.0f, std::nanf (""), false },
        { "lamp not a number, level loud", std::nanf (""), 6.5f, true },
    };

    ZorudadadAudioProcessor::Level level { { 0.0f }, { 0.0f } };
    MeterComponent meter (level);
    meter.setSize (73, 248);
    for (const auto& c : cases)
    {
        level.lampValue = c.lampValue;
        level.meterValue = c.meterValue;
        meter.timerCallback();
        EXPECT_EQ (meter.getClipLight().isVisible(), c.lit) << c.what;
    }
}

TEST (MeterComponent, startsWithTheLightOnAndLaysOutItsChildren)
{
    ZorudadadAudioProcessor::Level level { { 0.0f }, { 0.0f } };
    MeterComponent meter (level);
    // The light is visible before any timer tick has run.
    EXPECT_TRUE (meter.getClipLight().isVisible());
    EXPECT_TRUE (meter.getLevelStrip().isTimerRunning());

    meter.setSize (73, 248);
    EXPECT_EQ (meter.getClipLight().getBounds(), juce::Rectangle<int> (2, 50, 73, 248));
    EXPECT_EQ (meter.getLevelStrip().getBounds(), juce::Rectangle<int> (0, 0, 73, 248));
    EXPECT_EQ (meter.getLevelStrip().numFrames, 27u);
    // Child index 1 is painted after the light, so the strip sits on top of it.
    EXPECT_EQ (meter.getIndexOfChildComponent (&meter.getLevelStrip()), 1); // in front of the light
}
