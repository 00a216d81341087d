/*
 * Drawing helpers for generated artwork. A display typeface is loaded from a file into one
 * file-scope pointer, and every font made here is built from it, either by font height or by cap
 * height. The other helpers draw shadowed labels, glows, recessed wells, screws, knob scales and
 * pixel grain. paintStrip stacks frames vertically into one image, and writePng saves the result.
 * loadTypeface has to run before any font is made, because font and fontForCapHeight read the
 * shared face and the cap-height ratio is measured only once.
 */
#include "ArtKit.h"

#include <cstring>

namespace ArtKit
{
namespace
{
// Shared by every font made here; it stays null until loadTypeface succeeds.
juce::Typeface::Ptr displayFace;
}

void loadTypeface (const juce::File& fontFile)
{
    juce::MemoryBlock data;
    // If the file cannot be read, displayFace keeps its earlier value, which is null on a first
    // call, and the assertion catches that in debug builds.
    if (fontFile.loadFileAsData (data))
        displayFace = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    jassert (displayFace != nullptr);
}

juce::Font font (float height, float extraKerning)
{
    juce::Font f (displayFace);
    f.setHeight (height);
    f.setExtraKerningFactor (extraKerning);
    return f;
}

juce::Font fontForCapHeight (float capHeight, float extraKerning)
{
    // Measured from the face's own "H", so the size holds for any face.
    static const float capHeightPerFontHeight = []
    {
        // The ratio is measured once, on the first call, from whatever face is loaded at that
        // moment, so loading another face later leaves it unchanged.
        juce::GlyphArrangement glyphs;
        glyphs.addLineOfText (font (100.0f), "H", 0.0f, 0.0f);
        juce::Path outline;
        glyphs.createPath (outline);
        return outline.getBounds().getHeight() / 100.0f;
    }();
    // For example, if the "H" outline is 70 units tall at height 100, the ratio is 0.7, and a cap
    // height of 14 asks for a font of height 20.
    return font (capHeight / capHeightPerFontHeight, extraKerning);
}

void drawText (juce::Graphics& g, const ArtLabel& label)
{
    g.setFont (fontForCapHeight (label.capHeight, label.kerning));
    g.setColour (label.colour);
    g.drawText (label.text, label.box, label.justification, false);
}

void drawLabel (juce::Graphics& g, const ArtLabel& label)
{
    // The shadow is a copy one pixel lower in translucent black, drawn first so the label lands on
    // top of it.
    auto shadow = label;
    shadow.box = label.box.translated (0.0f, 1.0f);
    shadow.colour = juce::Colours::black.withAlpha (0.55f);
    drawText (g, shadow);
    drawText (g, label);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
               juce::Colour colour, juce::Justification justification, float kerning)
{
    g.setFont (font (height, kerning));
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                juce::Justification justification, juce::Colour colour, float kerning)
{
    drawText (g, text, area.translated (0.0f, 1.0f), height, juce::Colours::black.withAlpha (0.55f), justification, kerning);
    drawText (g, text, area, height, colour, justification, kerning);
}

void drawGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius)
{
    juce::DropShadow (colour, radius, {}).drawForPath (g, path);
}

void drawShadow (juce::Graphics& g, const juce::Path& path, float alpha, int radius, juce::Point<int> offset)
{
    juce::DropShadow (juce::Colours::black.withAlpha (alpha), radius, offset).drawForPath (g, path);
}

void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    // Highlight on the lower-right lip, where the light from the upper left catches it.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    // The highlight is drawn before the fill, so the fill covers it except where the (0.5, 1)
    // offset sticks out past the lower-right edge.
    g.drawRoundedRectangle (area.translated (0.5f, 1.0f), corner, 1.2f);

    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);

    juce::Path inside;
    inside.addRoundedRectangle (area, corner);
    g.saveState();
    g.reduceClipRegion (inside);
    // Inner shadow along the upper and left walls.
    juce::Path rim;
    // A large rectangle minus the well shifted by (1.5, 2.5) leaves even-odd holes. Its shadow,
    // clipped to the well, darkens only the upper and left walls that the shifted hole leaves
    // uncovered.
    rim.addRectangle (area.expanded (20.0f));
    rim.addRoundedRectangle (area.translated (1.5f, 2.5f), corner);
    rim.setUsingNonZeroWinding (false);
    drawShadow (g, rim, 0.85f, 6, {});
    g.restoreState();

    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRoundedRectangle (area, corner, 1.0f);
}

void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    juce::Path headPath;
    headPath.addEllipse (head);
    drawShadow (g, headPath, 0.6f, 3, { 1, 2 });

    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8e877a), head.getTopLeft(),
                                             juce::Colour (0xff3a362e), head.getBottomRight(), false));
    g.fillEllipse (head);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (head, 0.8f);

    // The two slot ends sit opposite each other at three quarters of the radius.
    const auto a = polar (centre, radius * 0.75f, slotAngle);
    const auto b = polar (centre, radius * 0.75f, slotAngle + juce::MathConstants<float>::pi);
    g.setColour (juce::Colour (0xff24211c));
    g.drawLine ({ a, b }, radius * 0.32f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    // Shortening by zero keeps both ends, so the thin light line runs the full length of the slot.
    g.drawLine (juce::Line<float> (a, b).withShortenedStart (0.0f).withShortenedEnd (0.0f).reversed(), 0.6f);
}

void addGrain (juce::Image& image, juce::Rectangle<int> area, int amplitude, juce::int64 seed)
{
    juce::Random random (seed);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);
    // Clipping to the image bounds keeps every pixel access in range.
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // The number is drawn before the alpha check, so each position always takes one draw
            // and the pattern for a given seed does not depend on which pixels are opaque. With
            // amplitude 3 this is nextInt (7) − 3, a value from −3 to 3.
            const int delta = random.nextInt (2 * amplitude + 1) - amplitude;
            auto c = pixels.getPixelColour (x, y);
            // Only fully opaque pixels are changed, and partly transparent edges are kept as they
            // are.
            if (c.getAlpha() != 255)
                continue;
            // The result is clamped, so a channel at 250 shifted by +8 stays at 255.
            auto shift = [delta] (juce::uint8 v) { return (juce::uint8) juce::jlimit (0, 255, (int) v + delta); };
            pixels.setPixelColour (x, y, juce::Colour (shift (c.getRed()), shift (c.getGreen()), shift (c.getBlue())));
        }
}

juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

float sweepAngle (float proportion)
{
    // Maps 0 to sweepStart and 1 to sweepEnd in a straight line, so 0.5 lands on the midpoint.
    return sweepStart + (sweepEnd - sweepStart) * proportion;
}

void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius,
                    int ticks, juce::Colour colour)
{
    for (int i = 0; i < ticks; ++i)
    {
        // Ticks are spread evenly and include both ends. With 11 ticks, tick 5 sits at proportion
        // 0.5.
        const float angle = sweepAngle ((float) i / (float) (ticks - 1));
        // The major ticks are the two ends and the middle one; with 11 ticks these are 0, 5 and
        // 10. Major ticks reach 2 pixels further inward.
        const bool major = i == 0 || i == ticks - 1 || i == (ticks - 1) / 2;
        const float inner = major ? innerRadius - 2.0f : innerRadius;
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.drawLine ({ polar (centre, inner, angle).translated (0.0f, 1.0f), polar (centre, outerRadius, angle).translated (0.0f, 1.0f) },
                    major ? 2.2f : 1.4f);
        g.setColour (major ? colour : colour.withMultipliedAlpha (0.7f));
        g.drawLine ({ polar (centre, inner, angle), polar (centre, outerRadius, angle) }, major ? 2.2f : 1.4f);
    }
}

juce::Image paintStrip (int width, int frameHeight, int frames,
                        const std::function<void (juce::Graphics&, int frame)>& paintFrame)
{
    // Each frame is drawn on an image of its own, so every frame sees the same
    // origin and clip, and copied into place without blending.
    juce::Image strip (juce::Image::ARGB, width, frameHeight * frames, true, juce::SoftwareImageType());
    for (int frame = 0; frame < frames; ++frame)
    {
        juce::Image single (juce::Image::ARGB, width, frameHeight, true, juce::SoftwareImageType());
        {
            juce::Graphics g (single);
            paintFrame (g, frame);
        }
        juce::Image::BitmapData from (single, juce::Image::BitmapData::readOnly);
        // Points at the rows for this frame; for example, frame 2 with a frame height of 40 starts
        // at row 80.
        juce::Image::BitmapData to (strip, 0, frame * frameHeight, width, frameHeight, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < frameHeight; ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) (width * from.pixelStride));
    }
    return strip;
}

juce::Image paintTwoFrames (int width, int frameHeight, const std::function<void (juce::Graphics&, bool on)>& paintFrame)
{
    // Frame 0 is painted as off and frame 1 as on.
    return paintStrip (width, frameHeight, 2, [&] (juce::Graphics& g, int frame) { paintFrame (g, frame == 1); });
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // A FileOutputStream on an existing file writes from its end, so the file is deleted first to
    // start from an empty file.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;
    return juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace ArtKit
