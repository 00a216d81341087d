#pragma once

#include "ArtLabel.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** Shared drawing vocabulary of the panel art: one palette, one light (from
    the upper left), one typeface. Everything here is deterministic: noise
    comes from fixed seeds, and JUCE's software renderer draws the same pixels
    on every run. */
namespace ArtKit
{
namespace Palette
{
    const juce::Colour panel { 0xff4b473d };       // the panel's face
    const juce::Colour panelShade { 0xff3d392e };  // recesses, the top bar
    const juce::Colour panelDeep { 0xff2a2720 };   // wells and slots
    const juce::Colour glass { 0xff1b1915 };       // display glass
    const juce::Colour meterHousing { 0xff14120f }; // the well behind the meter lamps
    const juce::Colour engraving { 0xffd9d0bd };   // labels
    const juce::Colour engravingDim { 0xff9c9382 };
    const juce::Colour amber { 0xffffa23a };       // the lit accent
    const juce::Colour amberHot { 0xffffd08a };
    const juce::Colour teal { 0xff3fb0a6 };
    const juce::Colour cyan { 0xff5fe3ff };
    const juce::Colour warmWhite { 0xfffff0d8 };
    const juce::Colour shadow { 0xff000000 };
} // namespace Palette

/** Loads the display face from the font file; call once before drawing text. */
void loadTypeface (const juce::File& fontFile);
juce::Font font (float height, float extraKerning = 0.0f);

/** The display face sized so that its capitals stand `capHeight` tall. */
juce::Font fontForCapHeight (float capHeight, float extraKerning = 0.0f);

/** A label set in its box: plain (glass displays), or engraved with a dark
    shadow under the text (the panel). */
void drawText (juce::Graphics& g, const ArtLabel& label);
void drawLabel (juce::Graphics& g, const ArtLabel& label);

/** Upper-case engraved label: a dark lower-right shadow under light text. */
void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
                juce::Justification justification = juce::Justification::centred,
                juce::Colour colour = Palette::engraving, float kerning = 0.12f);

/** Plain text without the engraving shadow. */
void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float height,
               juce::Colour colour, juce::Justification justification = juce::Justification::centredLeft,
               float kerning = 0.0f);

/** Fills a path with a soft blurred halo around it. */
void drawGlow (juce::Graphics& g, const juce::Path& path, juce::Colour colour, int radius);
void drawShadow (juce::Graphics& g, const juce::Path& path, float alpha, int radius, juce::Point<int> offset);

/** A recessed well: darker inside, a shadow along its top-left inner edge and
    a highlight along its bottom-right outer edge. */
void drawWell (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

/** A domed screw head with a slot. */
void drawScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

/** Adds fine monochrome grain to the opaque pixels of an image area. */
void addGrain (juce::Image& image, juce::Rectangle<int> area, int amplitude, juce::int64 seed);

/** Point on a circle, angle in radians clockwise from straight up. */
juce::Point<float> polar (juce::Point<float> centre, float radius, float angle);

/** The knobs' sweep: lower left (-135 degrees) to lower right (+135 degrees). */
constexpr float sweepStart = -0.75f * juce::MathConstants<float>::pi;
constexpr float sweepEnd = 0.75f * juce::MathConstants<float>::pi;
float sweepAngle (float proportion);

/** Tick marks around a knob, as engraved on the panel. */
void drawKnobScale (juce::Graphics& g, juce::Point<float> centre, float innerRadius, float outerRadius,
                    int ticks, juce::Colour colour);

/** A strip of `frames` frames stacked top to bottom, each painted with its own
    origin and clip. */
juce::Image paintStrip (int width, int frameHeight, int frames,
                        const std::function<void (juce::Graphics&, int frame)>& paintFrame);

/** Two frames (off / up above on / down). */
juce::Image paintTwoFrames (int width, int frameHeight, const std::function<void (juce::Graphics&, bool on)>& paintFrame);

/** Writes a PNG, replacing any file there. */
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace ArtKit
