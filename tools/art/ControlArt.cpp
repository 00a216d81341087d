/*
 * Paints the film strips and two-frame images for the panel's controls: rotary knobs, ring
 * indicators, the drive fader and its lit bar, meter lamps, keys, the power switch and the preset
 * icons. Most public functions hand a per-frame painter to ArtKit's paintStrip or paintTwoFrames,
 * which give each frame its own origin and clip, so the painters draw in frame-local coordinates
 * and map the frame number to an angle or position. Private helpers are shared: paintSkirt sits
 * under both knob styles, paintKeyBody under every key, paintRing under all three ring strips.
 * ArtKit::loadTypeface must run before typeKey and autoGainKey, which draw text.
 */
#include "ControlArt.h"

#include "ArtKit.h"
#include "ArtLayout.h"

using namespace ArtKit;
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The square bounding box of a circle, the form that addEllipse, drawEllipse and fillEllipse
// expect.
Rectangle<float> circle (Point<float> centre, float radius)
{
    return Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
}

/** The dark ribbed skirt that every rotary knob stands on. */
void paintSkirt (Graphics& g, Point<float> centre, float radius)
{
    Path body;
    body.addEllipse (circle (centre, radius));
    // The shadow goes down first so the body paints over its inner part; the (2, 4) offset throws
    // it to the lower right, away from the upper-left light.
    drawShadow (g, body, 0.7f, 7, { 2, 4 });

    // Diagonal gradient across the body's bounding square, lighter at the upper-left corner, so
    // the skirt shades like the rest of the panel.
    g.setGradientFill (juce::ColourGradient (Colour (0xff4a463e), centre.translated (-radius, -radius),
                                             Colour (0xff14120f), centre.translated (radius, radius), false));
    g.fillPath (body);

    // Knurling: fine ridges around the edge, catching the light on the upper left.
    for (int i = 0; i < 72; ++i)
    {
        // 72 ridges, one every 5 degrees.
        const float angle = 2.0f * pi * (float) i / 72.0f;
        // polar measures clockwise from up, so cos(angle + pi/4) peaks at -45 degrees (upper left)
        // and bottoms out at +135 degrees (lower right). Example: i = 63 gives angle 1.75 pi,
        // cosine 1, alpha 0.16; i = 27 gives 0.75 pi, cosine -1, alpha 0.04.
        const float light = 0.5f + 0.5f * std::cos (angle + 0.25f * pi);
        g.setColour (juce::Colours::white.withAlpha (0.04f + 0.12f * light));
        // Ridges run from 86% of the radius to just inside the rim, so the outline drawn next sits
        // over their outer ends.
        g.drawLine ({ polar (centre, radius * 0.86f, angle), polar (centre, radius - 0.8f, angle) }, 1.0f);
    }
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // Inset by half the 1-pixel stroke so the whole dark rim falls inside the body.
    g.drawEllipse (circle (centre, radius - 0.5f), 1.0f);
}

/** A coloured cap with a cream pointer line. */
void paintCappedKnob (Graphics& g, Point<float> centre, float radius, Colour capColour, float angle)
{
    paintSkirt (g, centre, radius);

    // The cap covers 76% of the radius, leaving the ridged band of the skirt (from 86% outwards)
    // visible around it.
    const float capRadius = radius * 0.76f;
    Path cap;
    cap.addEllipse (circle (centre, capRadius));
    drawShadow (g, cap, 0.55f, 4, { 1, 2 });
    g.setGradientFill (juce::ColourGradient (capColour.brighter (0.4f), centre.translated (-capRadius, -capRadius),
                                             capColour.darker (0.55f), centre.translated (capRadius, capRadius), false));
    g.fillPath (cap);

    // Soft specular spot up and to the left.
    juce::ColourGradient spot (juce::Colours::white.withAlpha (0.35f), centre.translated (-capRadius * 0.35f, -capRadius * 0.45f),
                               juce::Colours::white.withAlpha (0.0f), centre.translated (capRadius * 0.3f, capRadius * 0.2f), true);
    g.setGradientFill (spot);
    g.fillPath (cap);
    g.setColour (capColour.darker (1.5f).withAlpha (0.8f));
    g.drawEllipse (circle (centre, capRadius), 1.0f);

    // The pointer runs from a quarter to 92% of the cap radius along the knob angle.
    const auto from = polar (centre, capRadius * 0.25f, angle);
    const auto to = polar (centre, capRadius * 0.92f, angle);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    // The dark copy is offset down-right and a little wider than the cream line drawn over it, so
    // a shadow fringe shows on the lower-right side.
    g.drawLine ({ from.translated (0.5f, 1.0f), to.translated (0.5f, 1.0f) }, radius * 0.13f);
    g.setColour (Palette::warmWhite);
    g.drawLine ({ from, to }, radius * 0.11f);
}

// Frame n is drawn at sweep proportion n / steps, so frame 0 stands at proportion 0 and frame
// `steps` at 1; with steps 56, frame 28 is the halfway point.
juce::Image cappedKnobStrip (int width, int height, int frames, int steps, Point<float> centre, float radius, Colour colour)
{
    return paintStrip (width, height, frames, [&] (Graphics& g, int frame) {
        paintCappedKnob (g, centre, radius, colour, sweepAngle ((float) frame / (float) steps));
    });
}

/** A white arc on a grey ring open at the bottom, over a small dark knob. */
void paintRing (Graphics& g, float fromAngle, float toAngle)
{
    // Fixed geometry for a 64 x 64 frame: the ring's outer edge, 25 + 2.75, stays inside the
    // 32-pixel half width.
    const Point<float> centre { 32.0f, 32.0f };
    const float ringRadius = 25.0f;
    const float thickness = 5.5f;

    Path knob;
    // The knob's 17-pixel radius leaves a gap to the ring's inner edge at 22.25.
    knob.addEllipse (circle (centre, 17.0f));
    drawShadow (g, knob, 0.7f, 4, { 1, 2 });
    g.setGradientFill (juce::ColourGradient (Colour (0xff5d584d), centre.translated (-17.0f, -17.0f),
                                             Colour (0xff1c1a16), centre.translated (17.0f, 17.0f), false));
    g.fillPath (knob);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawEllipse (circle (centre, 17.0f), 1.0f);

    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    Path track;
    // JUCE arc angles, like polar, run clockwise from straight up, so the track spans -135 to +135
    // degrees and stays open at the bottom.
    track.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, sweepStart, sweepEnd, true);
    g.setColour (Colour (0xff24211b));
    g.strokePath (track, stroke);
    g.setColour (Colour (0xff6f695d));
    // A second stroke 2 pixels narrower leaves a 1-pixel dark edge on each side of the grey track.
    g.strokePath (track, juce::PathStrokeType (thickness - 2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    // A frame whose arc has no extent shows only the track.
    if (toAngle - fromAngle > 0.001f)
    {
        Path arc;
        arc.addCentredArc (centre.x, centre.y, ringRadius, ringRadius, 0.0f, fromAngle, toAngle, true);
        Path outline;
        // The arc becomes its stroked outline so one filled shape can carry both the glow and the
        // white fill.
        stroke.createStrokedPath (outline, arc);
        drawGlow (g, outline, juce::Colours::white.withAlpha (0.45f), 4);
        g.setColour (juce::Colours::white);
        g.fillPath (outline);
    }
}

/** A square key, lit from above; a lit key sits 1.5 pixels lower, in a halo of `glow`. */
void paintKeyBody (Graphics& g, Rectangle<float> body, float corner, Colour faceTop, Colour faceBottom, bool pressed,
                   Colour glow = juce::Colours::transparentBlack)
{
    // A pressed key sits 1.5 pixels lower; its shadow below is fainter, tighter and shorter
    // because the key stands closer to the panel.
    if (pressed)
        body = body.translated (0.0f, 1.5f);
    Path outline;
    outline.addRoundedRectangle (body, corner);
    // The default transparentBlack glow means no halo.
    if (! glow.isTransparent())
        drawGlow (g, outline, glow, 9);
    drawShadow (g, outline, pressed ? 0.55f : 0.75f, pressed ? 3 : 6, pressed ? Point<int> (1, 1) : Point<int> (2, 4));

    // The key's side wall, then its face inset on the lower edge: a bevel lit from above.
    g.setColour (faceBottom.darker (1.2f));
    g.fillRoundedRectangle (body, corner);
    // The face is inset 4.5% of the width on every side, then trimmed a further 3.5% of the height
    // at the bottom, so more wall shows below than above. For the 111 x 88 type key: about 5
    // pixels of wall at the top, about 8 at the bottom.
    const auto face = body.reduced (body.getWidth() * 0.045f).withTrimmedBottom (body.getHeight() * 0.035f);
    g.setGradientFill (juce::ColourGradient (faceTop, face.getTopLeft(), faceBottom, face.getBottomRight(), false));
    g.fillRoundedRectangle (face, corner * 0.8f);
    g.setColour (juce::Colours::white.withAlpha (0.22f));
    // A highlight one pixel inside the face's top edge, stopping `corner` short of each end so it
    // stays off the rounded corners.
    g.drawLine (face.getX() + corner, face.getY() + 1.0f, face.getRight() - corner, face.getY() + 1.0f, 1.2f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawRoundedRectangle (body, corner, 1.0f);
}

// An open two-segment path, back ends half the width behind the tip; it is stroked later, never
// filled as is.
Path chevron (Point<float> centre, float width, float height, bool pointsRight)
{
    const float half = width / 2.0f;
    const float tipX = pointsRight ? centre.x + half : centre.x - half;
    const float backX = pointsRight ? centre.x - half : centre.x + half;
    Path p;
    p.startNewSubPath (backX, centre.y - height / 2.0f);
    p.lineTo (tipX, centre.y);
    p.lineTo (backX, centre.y + height / 2.0f);
    return p;
}

/** Where each icon's centre stands across its 60-pixel frame. The preset
    bar's rectangles overlap (next lies over previous and save, delete over
    save) and a click goes to the button on top, so each icon lies wholly in
    the part of its button that no other covers: previous in its left 33
    pixels, save between next's and delete's edges. Save and delete stand far
    enough apart for their legends under them. */
float iconCentreX (ControlArt::PresetIcon icon)
{
    switch (icon)
    {
        case ControlArt::PresetIcon::save: return 26.0f;
        case ControlArt::PresetIcon::remove: return 40.0f;
        case ControlArt::PresetIcon::previous:
        case ControlArt::PresetIcon::next: return 17.0f;
    }
    // Reached only for a value outside the listed cases; 30 is the middle of the 60-pixel frame,
    // so the icon is not shifted.
    return 30.0f;
}

/** The icon drawn about x = 30; presetButton moves it to its own centre. */
Path presetIconPath (ControlArt::PresetIcon icon)
{
    Path p;
    switch (icon)
    {
        // Each icon spans about x = 16 to 44 around the frame middle and is an outline only;
        // presetButton strokes it 3 pixels wide.
        case ControlArt::PresetIcon::save:
            // A floppy disk: body with a clipped corner, the shutter and the label.
            p.startNewSubPath (16.5f, 16.0f);
            p.lineTo (37.5f, 16.0f);
            p.lineTo (43.5f, 22.0f);
            p.lineTo (43.5f, 44.0f);
            p.lineTo (16.5f, 44.0f);
            p.closeSubPath();
            p.addRectangle (22.5f, 16.0f, 13.0f, 8.0f);
            p.addRoundedRectangle (21.5f, 31.0f, 17.0f, 13.0f, 1.5f);
            break;
        case ControlArt::PresetIcon::remove:
            // A waste bin: lid with handle, tapered body, three ribs.
            p.startNewSubPath (16.0f, 20.0f);
            p.lineTo (44.0f, 20.0f);
            p.startNewSubPath (25.5f, 20.0f);
            p.lineTo (26.5f, 15.0f);
            p.lineTo (33.5f, 15.0f);
            p.lineTo (34.5f, 20.0f);
            p.startNewSubPath (19.0f, 20.0f);
            p.lineTo (21.0f, 45.0f);
            p.lineTo (39.0f, 45.0f);
            p.lineTo (41.0f, 20.0f);
            for (float x : { 25.5f, 30.0f, 34.5f })
            {
                p.startNewSubPath (x, 25.0f);
                p.lineTo (x, 40.0f);
            }
            break;
        case ControlArt::PresetIcon::previous:
            p = chevron ({ 30.0f, 30.0f }, 17.0f, 30.0f, false);
            break;
        case ControlArt::PresetIcon::next:
            p = chevron ({ 30.0f, 30.0f }, 17.0f, 30.0f, true);
            break;
    }
    return p;
}
/** The clip light is a flat red block behind the second lamp from the bottom
    (meter rows 156-192, columns 2-72). Over that block the strip fades from
    clear at the lamp to the housing's own colour at the block's edges, so the
    red glows from behind the lamp and its edges never show; without the light
    the fade is invisible on the housing. */
void paintClipHalo (Graphics& g)
{
    // Lamps are indexed top to bottom, so index 3 is the second from the bottom.
    const auto lamp = ControlArt::meterLamps[3];
    // One is added to the right column and bottom row so they become pixel edges, not the indices
    // of the last pixels.
    const float left = (float) ControlArt::meterLampLeft, right = (float) ControlArt::meterLampRight + 1.0f;
    const float top = (float) lamp.first, bottom = (float) lamp.last + 1.0f;
    // Room between the lamp and the centres of the block's outermost pixels, side by side.
    const float roomLeft = left - 2.5f, roomRight = 72.5f - right, roomTop = top - 156.5f, roomBottom = 191.5f - bottom;

    // The loop covers the whole 73-pixel width and rows 150-197; past the block's outermost pixel
    // centres t clamps to 1, the opaque housing colour.
    for (int y = 150; y < 198; ++y)
        for (int x = 0; x < 73; ++x)
        {
            const float px = (float) x + 0.5f, py = (float) y + 0.5f;
            // Distance outside the lamp, in units of the room on that side: 0 over the lamp's
            // span, 1 at the block's outermost pixel centre. dy works the same way vertically.
            const float dx = px < left ? (left - px) / roomLeft : (px > right ? (px - right) / roomRight : 0.0f);
            const float dy = py < top ? (top - py) / roomTop : (py > bottom ? (py - bottom) / roomBottom : 0.0f);
            // Horizontal and vertical parts are combined as a Euclidean distance, so the corners
            // fade along rounded contours; pixels over the lamp get t = 0 and are left clear.
            const float t = juce::jlimit (0.0f, 1.0f, std::sqrt (dx * dx + dy * dy));
            if (t <= 0.0f)
                continue;
            // Example: halfway out, t = 0.5 gives alpha of about 0.22.
            const float eased = std::pow (t, 2.2f); // slow at first: a wide glow, opaque only at the edges
            g.setColour (Palette::meterHousing.withAlpha (eased));
            g.fillRect (x, y, 1, 1);
        }
}

} // namespace

namespace ControlArt
{
// The bar's right end for a frame, shrinking as the frame rises: frame 0 ends at column 226, frame
// 30 at 226 - 110 = 116, frame 59 at 10, all within the 231-pixel strip.
int driveIndicatorRightEnd (int frame)
{
    return 226 - juce::roundToInt (216.0f * (float) frame / 59.0f);
}

juce::Image driveFaderStrip()
{
    constexpr float slotLeft = 36.0f, slotRight = 429.0f, slotY = 51.0f;
    // 59 frames of 465 x 102, the size of ArtLayout::drive.
    return paintStrip (465, 102, 59, [&] (Graphics& g, int frame) {
        const Rectangle<float> plate { 3.0f, 5.0f, 459.0f, 92.0f };
        drawWell (g, plate, 10.0f, Palette::panelDeep);

        // Scale: eleven ticks above and below the slot, the ends and centre longer.
        for (int i = 0; i <= 10; ++i)
        {
            // Eleven ticks 39.3 pixels apart; ticks 0, 5 and 10 are 11 pixels long, the rest 6.
            const float x = slotLeft + (slotRight - slotLeft) * (float) i / 10.0f;
            const float length = (i % 5 == 0) ? 11.0f : 6.0f;
            g.setColour (Palette::engravingDim.withAlpha (0.8f));
            // Each tick stands clear of the slot: it ends 20 pixels above the slot line or begins
            // 20 pixels below it.
            g.fillRect (Rectangle<float> (x - 0.75f, slotY - 20.0f - length, 1.5f, length));
            g.fillRect (Rectangle<float> (x - 0.75f, slotY + 20.0f, 1.5f, length));
        }

        // Frame 0 puts the cap at the slot's left end (x = 36) and frame 58 at its right end (x =
        // 429); frame 29 is at 232.5.
        const float capX = slotLeft + (slotRight - slotLeft) * (float) frame / 58.0f;

        // An 8-pixel slot with a 4-pixel corner, a full pill, reaching 4 pixels past both ends of
        // the travel.
        Rectangle<float> slot { slotLeft - 4.0f, slotY - 4.0f, slotRight - slotLeft + 8.0f, 8.0f };
        g.setColour (Colour (0xff0d0c0a));
        g.fillRoundedRectangle (slot, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        // A faint line just under the slot's lower lip, the edge that faces the light.
        g.drawLine (slot.getX() + 4.0f, slot.getBottom() + 0.5f, slot.getRight() - 4.0f, slot.getBottom() + 0.5f, 1.0f);

        // The lit part of the slot, from the start up to the cap.
        if (capX > slotLeft + 1.0f)
        {
            Path lit;
            lit.addRoundedRectangle (Rectangle<float> (slotLeft - 2.0f, slotY - 2.0f, capX - slotLeft + 2.0f, 4.0f), 2.0f);
            drawGlow (g, lit, Palette::amber.withAlpha (0.7f), 5);
            // Runs from darker amber at the start of the slot to hot amber at the cap.
            g.setGradientFill (juce::ColourGradient (Palette::amber.darker (0.4f), slotLeft, slotY, Palette::amberHot, capX, slotY, false));
            g.fillPath (lit);
        }

        // The cap: a light rounded bar with grip ridges and a centre line.
        const Rectangle<float> cap = Rectangle<float> (44.0f, 74.0f).withCentre ({ capX, slotY });
        Path capPath;
        capPath.addRoundedRectangle (cap, 7.0f);
        drawShadow (g, capPath, 0.8f, 7, { 3, 5 });
        g.setGradientFill (juce::ColourGradient (Colour (0xffeee8da), cap.getTopLeft(), Colour (0xff958d7c), cap.getBottomRight(), false));
        g.fillPath (capPath);
        g.setColour (Colour (0xffa39b89));
        // A darker inset ring, then a lighter face 1 pixel further in, so a thin groove rims the
        // cap's top.
        g.fillRoundedRectangle (cap.reduced (5.0f, 6.0f), 4.0f);
        g.setGradientFill (juce::ColourGradient (Colour (0xfff6f1e6), cap.getX(), cap.getY(), Colour (0xffb3ab98), cap.getX(), cap.getBottom(), false));
        g.fillRoundedRectangle (cap.reduced (6.0f, 7.0f), 3.5f);
        // Six ridges, three above and three below the centre line. Each is a dark line just below
        // and a light line just above, a groove lit from above.
        for (float dy : { -24.0f, -18.0f, -12.0f, 12.0f, 18.0f, 24.0f })
        {
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.drawLine (cap.getX() + 10.0f, slotY + dy + 0.8f, cap.getRight() - 10.0f, slotY + dy + 0.8f, 1.2f);
            g.setColour (juce::Colours::white.withAlpha (0.5f));
            g.drawLine (cap.getX() + 10.0f, slotY + dy - 0.4f, cap.getRight() - 10.0f, slotY + dy - 0.4f, 0.8f);
        }
        g.setColour (Colour (0xff2a2520));
        // The dark centre line marks the fader's exact position at capX.
        g.fillRect (Rectangle<float> (capX - 1.5f, cap.getY() + 6.0f, 3.0f, cap.getHeight() - 12.0f));
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawRoundedRectangle (cap, 7.0f, 1.0f);
    });
}

juce::Image outputKnobStrip()
{
    // 99 x 84 frames, the size of ArtLayout::output.
    return cappedKnobStrip (99, 84, 59, 56, ArtLayout::outputKnobCentre, ArtLayout::outputKnobRadius, Palette::teal);
}

juce::Image amountKnobStrip()
{
    // 129 x 135 frames, the size of the dust, lofi and mix rectangles.
    return cappedKnobStrip (129, 135, 59, 55, ArtLayout::amountKnobCentre, ArtLayout::amountKnobRadius, Colour (0xfff08a24));
}

juce::Image equaliserKnobStrip()
{
    const auto centre = ArtLayout::equaliserKnobCentre;
    const float radius = ArtLayout::equaliserKnobRadius;

    // The brushed face does not turn with the knob (its grain is concentric), so paint it once.
    juce::Image face (juce::Image::ARGB, 130, 130, true, juce::SoftwareImageType());
    {
        Graphics g (face);
        paintSkirt (g, centre, radius);
        const float faceRadius = radius * 0.8f;
        g.setGradientFill (juce::ColourGradient (Colour (0xffc9c4ba), centre.translated (-faceRadius, -faceRadius),
                                                 Colour (0xff5f5b53), centre.translated (faceRadius, faceRadius), false));
        g.fillEllipse (circle (centre, faceRadius));
        // A fixed seed keeps the brushed rings the same on every run.
        juce::Random grain (11);
        // A ring every 0.7 pixels out to the face's edge, each randomly light or dark at alpha
        // 0.02 to 0.07.
        for (float r = 1.0f; r < faceRadius; r += 0.7f)
        {
            const bool light = grain.nextBool();
            g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (0.02f + 0.05f * grain.nextFloat()));
            g.drawEllipse (circle (centre, r), 0.7f);
        }
        // Anisotropic sheen of brushed metal: two bright wedges across the light's axis.
        for (float axis : { -0.25f * pi, 0.75f * pi })
        {
            Path wedge;
            wedge.startNewSubPath (centre);
            // Each wedge spans 0.35 radians either side of its axis, at -45 degrees (upper left)
            // and +135 degrees (lower right); the radial fill fades from the centre to the rim,
            // and the upper-left wedge is brighter.
            wedge.addCentredArc (centre.x, centre.y, faceRadius, faceRadius, 0.0f, axis - 0.35f, axis + 0.35f);
            wedge.closeSubPath();
            g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (axis < 0.0f ? 0.28f : 0.12f), centre,
                                                     juce::Colours::white.withAlpha (0.0f), polar (centre, faceRadius, axis), true));
            g.fillPath (wedge);
        }
        g.setColour (juce::Colours::black.withAlpha (0.55f));
        g.drawEllipse (circle (centre, faceRadius), 1.2f);
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        // A faint light ring just inside the dark edge gives the face a lip.
        g.drawEllipse (circle (centre, faceRadius - 1.5f), 0.8f);
    }

    return paintStrip (130, 130, 60, [&] (Graphics& g, int frame) {
        g.drawImageAt (face, 0, 0);
        // The dot rides at 91% of the radius, on the skirt outside the face: 36.4 pixels out for
        // the 40-pixel knob.
        const auto dotCentre = polar (centre, radius * 0.91f, sweepAngle ((float) frame / 57.0f));
        Path dot;
        dot.addEllipse (circle (dotCentre, 3.2f));
        drawGlow (g, dot, Palette::amber.withAlpha (0.95f), 7);
        g.setColour (Palette::amberHot);
        g.fillPath (dot);
        g.setColour (juce::Colours::white);
        g.fillEllipse (circle (dotCentre, 1.4f));
    });
}

juce::Image ringFillStrip()
{
    return paintStrip (64, 64, 60, [] (Graphics& g, int frame) {
        // Lit from the sweep's start up to the value: frame 59 gives proportion 1, the full ring.
        paintRing (g, sweepStart, sweepAngle ((float) frame / 59.0f));
    });
}

juce::Image ringEmptyStrip()
{
    return paintStrip (64, 64, 60, [] (Graphics& g, int frame) {
        // Lit from the value to the sweep's end, the complement of ringFillStrip at the same
        // frame.
        paintRing (g, sweepAngle ((float) frame / 59.0f), sweepEnd);
    });
}

juce::Image ringBipolarStrip()
{
    // Frames 0-64: an arc from the top growing counter-clockwise; 65-129: their mirror images.
    return paintStrip (64, 64, 130, [] (Graphics& g, int frame) {
        // Frames 0 and 65 have zero extent and show no arc. Frame 32 reaches 0.375 pi
        // counter-clockwise from the top; frames 64 and 129 reach the full 135 degrees.
        const float extent = sweepEnd * (float) (frame % 65) / 64.0f;
        if (frame < 65)
            paintRing (g, -extent, 0.0f);
        else
            paintRing (g, 0.0f, extent);
    });
}

juce::Image driveIndicatorStrip()
{
    // Per pixel, so the bar covers exactly rows 16-26 and columns 0 to its right end.
    constexpr float rowAlpha[11] { 0.25f, 0.5f, 0.8f, 0.95f, 1.0f, 1.0f, 1.0f, 0.95f, 0.8f, 0.5f, 0.25f };
    constexpr float rowHeat[11] { 0.0f, 0.0f, 0.1f, 0.3f, 0.6f, 0.8f, 0.6f, 0.3f, 0.1f, 0.0f, 0.0f };
    // Created cleared, so every pixel outside the bar stays transparent; 60 frames of 231 x 50,
    // the size of ArtLayout::driveIndicator.
    juce::Image strip (juce::Image::ARGB, 231, 50 * 60, true, juce::SoftwareImageType());
    for (int frame = 0; frame < 60; ++frame)
    {
        const int rightEnd = driveIndicatorRightEnd (frame);
        for (int row = 0; row < 11; ++row)
            for (int x = 0; x <= rightEnd; ++x)
            {
                // The colour runs from deep orange at column 0 to amber at the right end, whatever
                // the bar's length.
                const float along = rightEnd > 0 ? (float) x / (float) rightEnd : 1.0f;
                const auto base = Colour (0xffd9560f).interpolatedWith (Palette::amber, along);
                const auto colour = base.interpolatedWith (Palette::amberHot, rowHeat[row]);
                const bool tip = x == rightEnd;
                // setPixelAt writes the colour without blending. The tip pixel gets 55% of its
                // row's alpha to soften the end, and rowAlpha fades the top and bottom rows.
                strip.setPixelAt (x, frame * 50 + 16 + row, colour.withAlpha (rowAlpha[row] * (tip ? 0.55f : 1.0f)));
            }
    }
    return strip;
}

juce::Image meterLampStrip()
{
    // Top to bottom: warm white down to amber, paler the higher the level.
    // Red is left to the clip light alone, so a lamp never reads as clipping.
    Colour lampColours[5];
    for (int lamp = 0; lamp < 5; ++lamp)
        lampColours[lamp] = Palette::amber.interpolatedWith (Palette::warmWhite, (float) (4 - lamp) / 4.0f);
    constexpr int lightsFrom[5] { 22, 16, 11, 6, 1 }; // top to bottom
    // Each lamp brightens over four frames: the bottom lamp from frame 1 to 4, the top from 22 to
    // 25. Frame 0 is all dark and frame 26 all lit.
    constexpr int litAt[5] { 25, 19, 14, 9, 4 };

    return paintStrip (73, 248, 27, [&] (Graphics& g, int frame) {
        // The halo goes down first; the lamps and their sockets paint over it.
        paintClipHalo (g);
        for (int lamp = 0; lamp < 5; ++lamp)
        {
            const auto rows = meterLamps[lamp];
            // The lamp's socket: a dark rim just around it.
            g.setColour (Colour (0xff050504));
            // The socket reaches 3 pixels beyond the lamp on every side: the width adds 6 to the
            // lamp's inclusive width.
            g.fillRoundedRectangle (Rectangle<float> ((float) meterLampLeft - 3.0f, (float) rows.first - 3.0f,
                                                      (float) (meterLampRight - meterLampLeft + 7), (float) (rows.last - rows.first + 7)), 5.0f);
            const Rectangle<float> area ((float) meterLampLeft, (float) rows.first,
                                         (float) (meterLampRight - meterLampLeft + 1), (float) (rows.last - rows.first + 1));
            // Example for the top lamp: frame 21 gives 0, frame 22 gives 1/4, frame 25 and later
            // give 1.
            const float brightness = juce::jlimit (0.0f, 1.0f, (float) (frame - lightsFrom[lamp] + 1)
                                                                  / (float) (litAt[lamp] - lightsFrom[lamp] + 1));
            const auto colour = lampColours[lamp];

            g.setColour (Colour (0xff0c0b09));
            g.fillRoundedRectangle (area, 4.0f);
            const auto lens = area.reduced (2.0f);
            // Unlit, the lens is the lamp colour darkened and desaturated; brightness moves both
            // ends of the vertical gradient toward the lit colours.
            const auto dark = colour.darker (2.6f).withMultipliedSaturation (0.6f);
            const auto top = dark.interpolatedWith (colour.brighter (0.5f), brightness);
            const auto bottom = dark.darker (0.4f).interpolatedWith (colour, brightness);
            g.setGradientFill (juce::ColourGradient (top, lens.getCentreX(), lens.getY(), bottom, lens.getCentreX(), lens.getBottom(), false));
            g.fillRoundedRectangle (lens, 3.0f);
            // A hot centre spot only when lit, scaled by brightness and reaching 55% of the lens
            // width.
            if (brightness > 0.0f)
            {
                juce::ColourGradient hot (Colour (0xfffff4e0).withAlpha (0.85f * brightness), lens.getCentre(),
                                          colour.withAlpha (0.0f), lens.getCentre().translated (lens.getWidth() * 0.55f, 0.0f), true);
                g.setGradientFill (hot);
                g.fillRoundedRectangle (lens, 3.0f);
            }
            // Glass reflection along the top.
            g.setColour (juce::Colours::white.withAlpha (0.12f + 0.1f * brightness));
            // The reflection fills the top 30% of the lens and grows stronger as the lamp lights.
            g.fillRoundedRectangle (lens.withHeight (lens.getHeight() * 0.3f).reduced (2.0f, 1.0f), 2.0f);
        }
    });
}

juce::Image clipLight()
{
    // A 4 x 2 image without alpha; it is not cleared, but the two loops set all eight pixels, so
    // none is left undefined.
    juce::Image image (juce::Image::RGB, 4, 2, false, juce::SoftwareImageType());
    for (int x = 0; x < 3; ++x)
    {
        image.setPixelAt (x, 0, Colour (255, 72, 72));
        image.setPixelAt (x, 1, Colour (227, 68, 68));
    }
    image.setPixelAt (3, 0, Colour (200, 65, 66));
    image.setPixelAt (3, 1, Colour (171, 60, 61));
    return image;
}

juce::Image typeKey (juce::juce_wchar letter)
{
    return paintTwoFrames (129, 106, [letter] (Graphics& g, bool on) {
        // The key at rest inside its 129 x 106 frame.
        const Rectangle<float> atRest { 9.0f, 8.0f, 111.0f, 88.0f };
        const auto faceTop = on ? Colour (0xffffc070) : Colour (0xff5e594e);
        const auto faceBottom = on ? Colour (0xffe0701c) : Colour (0xff3b372f);
        paintKeyBody (g, atRest, 9.0f, faceTop, faceBottom, on,
                      on ? Palette::amber.withAlpha (0.7f) : juce::Colours::transparentBlack);
        // The same 1.5-pixel drop that paintKeyBody applies, so the letter moves with the pressed
        // key.
        const auto body = atRest.translated (0.0f, on ? 1.5f : 0.0f);

        const auto letterArea = body.reduced (8.0f).withTrimmedBottom (4.0f);
        const juce::String text = juce::String::charToString (letter);
        if (on)
        {
            // Lit keys get a pale copy one pixel below the dark letter, a cut-in look; unlit keys
            // get a dark shadow below a dim letter.
            drawText (g, text, letterArea.translated (0.0f, 1.0f), 50.0f, juce::Colours::white.withAlpha (0.35f), juce::Justification::centred);
            drawText (g, text, letterArea, 50.0f, Colour (0xff3b1f08), juce::Justification::centred);
        }
        else
        {
            drawText (g, text, letterArea.translated (0.0f, 1.2f), 50.0f, juce::Colours::black.withAlpha (0.6f), juce::Justification::centred);
            drawText (g, text, letterArea, 50.0f, Palette::engravingDim, juce::Justification::centred);
        }
    });
}

juce::Image autoGainKey()
{
    return paintTwoFrames (101, 105, [] (Graphics& g, bool on) {
        const auto body = Rectangle<float> (10.0f, 10.0f, 81.0f, 81.0f);
        paintKeyBody (g, body, 8.0f, on ? Colour (0xffb8f4ff) : Colour (0xff5a554a),
                      on ? Colour (0xff1fa8cc) : Colour (0xff36322b), on,
                      on ? Palette::cyan.withAlpha (0.75f) : juce::Colours::transparentBlack);
        // Uses the ArtLabel overload: text, box, cap height 12.5 (just above
        // smallestReadableCapHeight), justification, colour and kerning. The box drops 1.5 pixels
        // with the key.
        drawText (g, { "AUTO", body.translated (0.0f, on ? 1.5f : 0.0f).withTrimmedBottom (4.0f), 12.5f,
                       juce::Justification::centred, on ? Colour (0xff06323d) : Palette::engravingDim, 0.06f });
    });
}

juce::Image smallKey()
{
    // Shown at a third of its size, so its features are bold.
    return paintTwoFrames (101, 105, [] (Graphics& g, bool on) {
        paintKeyBody (g, { 12.0f, 12.0f, 77.0f, 79.0f }, 12.0f, on ? Colour (0xfffffaf0) : Colour (0xff5e594e),
                      on ? Colour (0xffe8cfa2) : Colour (0xff35312a), on,
                      on ? Palette::warmWhite.withAlpha (0.8f) : juce::Colours::transparentBlack);
    });
}

juce::Image powerSwitch()
{
    return paintTwoFrames (133, 63, [] (Graphics& g, bool on) {
        const Rectangle<float> track { 8.0f, 9.0f, 117.0f, 45.0f };
        // A corner of 22.5, half the 45-pixel track height, makes the track a full pill.
        drawWell (g, track, 22.5f, Colour (0xff171512));
        if (on)
        {
            Path lit;
            // The lit inset is 5 pixels in, with a 17.5 corner, half its 35-pixel height, so it is
            // a pill too.
            lit.addRoundedRectangle (track.reduced (5.0f), 17.5f);
            drawGlow (g, lit, Palette::amber.withAlpha (0.5f), 6);
            g.setGradientFill (juce::ColourGradient (Palette::amber.darker (0.5f), track.getX(), track.getY(),
                                                     Palette::amber, track.getX(), track.getBottom(), false));
            g.fillPath (lit);
        }
        // The knob's centre sits 22.5 pixels from one end of the track, the centre of that end's
        // semicircle: right when on, left when off.
        const float knobX = on ? track.getRight() - 22.5f : track.getX() + 22.5f;
        const auto knob = Rectangle<float> (37.0f, 37.0f).withCentre ({ knobX, track.getCentreY() });
        Path knobPath;
        knobPath.addEllipse (knob);
        drawShadow (g, knobPath, 0.8f, 5, { 1, 3 });
        const auto top = on ? Colour (0xfff7f2e8) : Colour (0xff8d877b);
        const auto bottom = on ? Colour (0xffb8b0a0) : Colour (0xff4a463e);
        g.setGradientFill (juce::ColourGradient (top, knob.getTopLeft(), bottom, knob.getBottomRight(), false));
        g.fillPath (knobPath);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.drawEllipse (knob, 1.0f);
        // Three grip lines across the knob.
        for (float dx : { -6.0f, 0.0f, 6.0f })
        {
            g.setColour (juce::Colours::black.withAlpha (0.3f));
            g.drawLine (knob.getCentreX() + dx, knob.getY() + 11.0f, knob.getCentreX() + dx, knob.getBottom() - 11.0f, 2.0f);
        }
    });
}

juce::Image presetButton (PresetIcon icon)
{
    auto path = presetIconPath (icon);
    // Moves the icon from x = 30 to its own centre: save shifts 4 pixels left, delete 10 right,
    // previous and next 13 left.
    path.applyTransform (juce::AffineTransform::translation (iconCentreX (icon) - 30.0f, 0.0f));
    // The path is captured by reference and stroked again for each of the two frames.
    return paintTwoFrames (60, 60, [&] (Graphics& g, bool down) {
        const juce::PathStrokeType stroke (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
        Path outline;
        stroke.createStrokedPath (outline, path);
        drawShadow (g, outline, 0.6f, 2, { 0, 1 });
        if (down)
            drawGlow (g, outline, juce::Colours::white.withAlpha (0.45f), 5);
        // Pressed, the icon glows and turns white; released, it is a muted grey.
        g.setColour (down ? juce::Colours::white : Colour (0xffa9a090));
        g.fillPath (outline);
    });
}
} // namespace ControlArt
