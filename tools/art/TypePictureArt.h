#pragma once

#include <juce_graphics/juce_graphics.h>

/** The eight Type pictures (432 x 224): the Type's name and character, an
    illustration of the stage it imitates, and a transparent window over the
    drive indicator (picture-local columns 20-250, rows 153-202). */
namespace TypePictureArt
{
juce::Image typePicture (int typeIndex);

/** The window that must stay transparent, in picture coordinates. */
const juce::Rectangle<int> indicatorWindow { 20, 153, 231, 50 };
}
