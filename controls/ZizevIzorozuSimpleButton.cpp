/*
 * Paints a push button from the top frame of buttonImage, or the bottom one while held down,
 * squeezed into the top half of its height.
 */
#include "controls/ZizevIzorozuSimpleButton.h"

#include "controls/TwoFrameImage.h"

ZizevIzorozuSimpleButton::ZizevIzorozuSimpleButton (const juce::String& name) : juce::Button (name) {}

ZizevIzorozuSimpleButton::~ZizevIzorozuSimpleButton() = default;

void ZizevIzorozuSimpleButton::paintButton (juce::Graphics& g, bool, bool isDown)
{
    drawTwoFrameImage (g, buttonImage, isDown, getWidth(), getHeight() / 2);
}
