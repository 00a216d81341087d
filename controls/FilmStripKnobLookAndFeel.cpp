/*
 * Chooses the knob's frame from the slider's value and range through FilmStripFrames, clamped to
 * the strip, and draws that slice stretched over the whole slider bounds. The angle and position
 * arguments that drawRotarySlider receives are ignored.
 */
#include "controls/FilmStripKnobLookAndFeel.h"

#include "controls/FilmStripFrames.h"

FilmStripKnobLookAndFeel::FilmStripKnobLookAndFeel (juce::Image strip, int frames, int stepCount, Direction dir)
    : knobStrip (std::move (strip)), numFrames (frames), steps (stepCount), direction (dir)
{
}

FilmStripKnobLookAndFeel::~FilmStripKnobLookAndFeel() = default;

int FilmStripKnobLookAndFeel::frameFor (const juce::Slider& slider) const noexcept
{
    const double value = slider.getValue();
    const double lo = slider.getMinimum();
    const double hi = slider.getMaximum();
    // Example: with 128 bipolar steps the range centre gives c = 64, which is frame 0, the start
    // gives frame 64 and the end frame 128. With 58 single-ended steps the midpoint gives ceil
    // (29) = 29.
    const int frame = direction == Direction::bipolar ? FilmStripFrames::bipolarKnobFrame (value, lo, hi, steps)
                                                      : FilmStripFrames::singleEndedKnobFrame (value, lo, hi, steps);
    // A value outside the range would point past the strip.
    return juce::jlimit (0, numFrames - 1, frame);
}

void FilmStripKnobLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                                 float, float, float, juce::Slider& slider)
{
    if (knobStrip.isNull())
        return;

    const int frameHeight = knobStrip.getHeight() / numFrames;
    // Multiplying before dividing keeps each frame's start row exact even when the strip height is
    // not a multiple of the frame count.
    const int sourceY = (frameFor (slider) * knobStrip.getHeight()) / numFrames;
    g.drawImage (knobStrip, 0, 0, width, height, 0, sourceY, knobStrip.getWidth(), frameHeight, false);
}
