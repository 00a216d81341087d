#pragma once

#include <juce_graphics/juce_graphics.h>

/** One line of engraved text on a picture: what it says, the box it is set in
    (picture units), how tall its capitals stand, and how it is set. The box is
    only as large as the line needs, so the text is all that lies inside it. */
struct ArtLabel
{
    juce::String text;
    juce::Rectangle<float> box;
    float capHeight;
    juce::Justification justification;
    juce::Colour colour;
    float kerning;
};

/** Capitals this tall in design units stand 6 pixels tall in the editor's
    first window (463 x 600, half the design size): the smallest that reads. */
constexpr float smallestReadableCapHeight = 12.0f;

/** A line box that holds capitals of `capHeight` with room for the face's
    ascent and descent (about 1.73 times the capital height). */
inline juce::Rectangle<float> lineBox (float left, float top, float width, float capHeight)
{
    return { left, top, width, std::ceil (capHeight * 1.75f) };
}

inline juce::Rectangle<float> lineBoxCentredOn (float centreX, float top, float width, float capHeight)
{
    return lineBox (centreX - width / 2.0f, top, width, capHeight);
}
