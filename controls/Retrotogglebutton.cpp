/*
 * Paints a toggle button as one frame of buttonImage: the bottom frame while on, the top one while
 * off, whatever the hover or press state.
 */
#include "controls/Retrotogglebutton.h"

#include "controls/TwoFrameImage.h"

Retrotogglebutton::Retrotogglebutton (const juce::String& name) : juce::ToggleButton (name) {}

Retrotogglebutton::~Retrotogglebutton() = default;

void Retrotogglebutton::paintButton (juce::Graphics& g, bool, bool)
{
    drawTwoFrameImage (g, buttonImage, getToggleState(), getWidth(), getHeight());
}
