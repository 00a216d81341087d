/*
 * Paints the toggle entirely from buttonImage through drawTwoFrameImage, choosing the frame by
 * toggle state alone and ignoring hover and press.
 */
#include "controls/Machinetogglebutton.h"

#include "controls/TwoFrameImage.h"

Machinetogglebutton::Machinetogglebutton (const juce::String& name) : juce::ToggleButton (name) {}

Machinetogglebutton::~Machinetogglebutton() = default;

void Machinetogglebutton::paintButton (juce::Graphics& g, bool, bool)
{
    drawTwoFrameImage (g, buttonImage, getToggleState(), getWidth(), getHeight());
}
