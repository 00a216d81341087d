#pragma once

#include <juce_graphics/juce_graphics.h>

/** The controls' film strips and two-frame button images. */
namespace ControlArt
{
juce::Image driveFaderStrip();      // 465 x 102, 59 frames
juce::Image outputKnobStrip();      //  99 x 84, 59 frames
juce::Image amountKnobStrip();      // 129 x 135, 59 frames
juce::Image equaliserKnobStrip();   // 130 x 130, 60 frames
juce::Image ringFillStrip();        //  64 x 64, 60 frames
juce::Image ringEmptyStrip();       //  64 x 64, 60 frames
juce::Image ringBipolarStrip();     //  64 x 64, 130 frames
juce::Image driveIndicatorStrip();  // 231 x 50, 60 frames
juce::Image meterLampStrip();       //  73 x 248, 27 frames
juce::Image clipLight();            //   4 x 2

juce::Image typeKey (juce::juce_wchar letter); // 129 x 106, 2 frames
juce::Image autoGainKey();                     // 101 x 105, 2 frames
juce::Image smallKey();                        // 101 x 105, 2 frames
juce::Image powerSwitch();                     // 133 x 63, 2 frames

enum class PresetIcon { save, remove, previous, next };
juce::Image presetButton (PresetIcon icon);    // 60 x 60, 2 frames

/** Lamp rows of the meter strip (first and last row of each lamp, top to bottom). */
struct LampRows { int first, last; };
constexpr LampRows meterLamps[5] { { 13, 38 }, { 65, 89 }, { 114, 138 }, { 164, 188 }, { 211, 235 } };
constexpr int meterLampLeft = 14, meterLampRight = 59;

/** The drive indicator's bar: rows 16-26, right end from column 226 (frame 0) to 10 (frame 59). */
int driveIndicatorRightEnd (int frame);
} // namespace ControlArt
