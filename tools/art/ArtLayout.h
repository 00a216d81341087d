#pragma once

#include <juce_graphics/juce_graphics.h>

/** Where the controls stand in the 926 x 1200 design space, and where their
    art puts its knob centres, so the panel's engraving lines up with them. */
namespace ArtLayout
{
inline juce::Rectangle<float> rect (int x, int y, int w, int h) { return { (float) x, (float) y, (float) w, (float) h }; }

const auto power = rect (9, 40, 88, 42);
const auto presetBox = rect (184, 1, 350, 120);
const auto previousButton = rect (526, 32, 60, 60); // the painted top halves
const auto nextButton = rect (559, 32, 60, 60);
const auto saveButton = rect (610, 30, 66, 66);
const auto deleteButton = rect (667, 30, 66, 66);
const auto inputTrim = rect (770, 38, 50, 50);
const auto outputTrim = rect (840, 38, 50, 50);
const auto typePicture = rect (164, 255, 432, 224);
const auto driveIndicator = rect (184, 408, 231, 50);
const auto leftMeter = rect (634, 238, 73, 248);
const auto rightMeter = rect (716, 238, 73, 248);
const auto drive = rect (114, 533, 465, 102);
const auto autoGain = rect (611, 534, 101, 105);
const auto output = rect (712, 542, 99, 84);
const auto dustSwitch = rect (417, 682, 33, 35);
const auto lofiSwitch = rect (543, 682, 33, 35);
const auto dust = rect (412, 703, 129, 135);
const auto lofi = rect (540, 703, 129, 135);
const auto mix = rect (662, 703, 129, 135);
const auto low = rect (384, 910, 130, 130);
const auto mid = rect (535, 910, 130, 130);
const auto high = rect (685, 910, 130, 130);
const auto typeKeys = rect (105, 666, 254, 402);

/** Knob centres and body radii inside their frames. */
const juce::Point<float> outputKnobCentre { 49.5f, 42.0f };
constexpr float outputKnobRadius = 29.0f;
const juce::Point<float> amountKnobCentre { 64.5f, 74.0f };
constexpr float amountKnobRadius = 36.0f;
const juce::Point<float> equaliserKnobCentre { 65.0f, 65.0f };
constexpr float equaliserKnobRadius = 40.0f;
} // namespace ArtLayout
