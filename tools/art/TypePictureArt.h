#pragma once

#include "ArtKit.h"
#include "ArtLabel.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

/** The eight Type pictures (432 x 224): the Type's name and character, an
    illustration of the stage it imitates, and a transparent window over the
    drive indicator (picture-local columns 20-250, rows 153-202). */
namespace TypePictureArt
{
juce::Image typePicture (int typeIndex);

/** The window that must stay transparent, in picture coordinates. */
const juce::Rectangle<int> indicatorWindow { 20, 153, 231, 50 };

/** The picture's two captions, in picture coordinates: the Type's letter on
    top, and the name of the drive indicator over its window (where the
    panel names it too). */
inline std::vector<ArtLabel> captions (int typeIndex)
{
    const auto letter = juce::String::charToString ((juce::juce_wchar) ('A' + typeIndex));
    return {
        { "TYPE " + letter, lineBox (20.0f, 11.0f, 100.0f, smallestReadableCapHeight), smallestReadableCapHeight,
          juce::Justification::centredLeft, ArtKit::Palette::amber, 0.2f },
        { "SATURATION", lineBox (20.0f, 125.0f, 160.0f, smallestReadableCapHeight), smallestReadableCapHeight,
          juce::Justification::centredLeft, ArtKit::Palette::engravingDim, 0.15f },
    };
}
} // namespace TypePictureArt
