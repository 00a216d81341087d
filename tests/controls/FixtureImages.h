#pragma once

#include <juce_graphics/juce_graphics.h>

/** Test strips whose frames are solid, opaque colours: frame i has red = i,
    so reading back one pixel tells which frame was drawn. */
namespace FixtureImages
{
inline juce::Image solidFrameStrip (int width, int frameHeight, int frames)
{
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true, juce::SoftwareImageType());
    juce::Graphics g (strip);
    for (int frame = 0; frame < frames; ++frame)
    {
        g.setColour (juce::Colour ((juce::uint8) frame, (juce::uint8) 90, (juce::uint8) 200));
        g.fillRect (0, frame * frameHeight, width, frameHeight);
    }
    return strip;
}

/** Renders a component (and its children) into a transparent image of its size. */
template <typename ComponentType>
juce::Image render (ComponentType& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

/** The fixture frame seen at a pixel, or -1 where nothing opaque was drawn. */
inline int frameAt (const juce::Image& image, int x, int y)
{
    const auto pixel = image.getPixelAt (x, y);
    return pixel.getAlpha() == 255 ? pixel.getRed() : -1;
}
} // namespace FixtureImages
