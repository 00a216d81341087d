#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary slider skin that draws one frame of a film strip, chosen from the
    slider's value alone: the value's linear position in the slider's range
    (skew ignored), stepped up to the next of `steps` steps. A bipolar skin
    folds the steps about the range's centre: the centre shows frame 0, the
    lower half frames steps / 2 down to 0, the upper half steps / 2 + 1 up to
    `steps`. Every other part of the look is LookAndFeel_V4's. */
class FilmStripKnobLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum class Direction { singleEnded, bipolar };

    ~FilmStripKnobLookAndFeel() override;

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle,
                           float rotaryEndAngle, juce::Slider& slider) override;

    /** The frame drawn for this slider's current value and range. */
    int frameFor (const juce::Slider& slider) const noexcept;

protected:
    FilmStripKnobLookAndFeel (juce::Image strip, int numFrames, int steps, Direction direction);

    juce::Image knobStrip;

private:
    const int numFrames;
    const int steps;
    const Direction direction;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripKnobLookAndFeel)
};
