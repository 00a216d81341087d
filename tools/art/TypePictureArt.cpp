/*
 * Renders one 432 x 224 picture for a Type: a glass screen with a graticule and reflection, the
 * Type's name and two description lines, its captions, a line illustration and a wave strip
 * showing a sine bent by that Type's transfer curve. The same type index picks the entry in
 * typeTexts, the case in waveShape and the case in drawIllustration. Every glowing line goes
 * through strokeGlowing, which draws a soft amber glow and then a hot amber fill. Last, a frame is
 * drawn around indicatorWindow and the area just inside it is cleared to transparent, so whatever
 * lies under the picture shows through there.
 */
#include "TypePictureArt.h"

#include "ArtKit.h"

using namespace ArtKit;
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

namespace
{
constexpr float pi = juce::MathConstants<float>::pi;

// The name and two description lines of one Type.
struct TypeText
{
    const char* name;
    const char* line1;
    const char* line2;
};

// Eight entries in Type order. typePicture reads typeTexts[type] with no range check, so type must
// be 0 to 7.
const TypeText typeTexts[8] {
    { "TRIODE", "Gentle and warm.", "Round, even-order peaks." },
    { "TRANSISTOR FUZZ", "Hot and square.", "Hard-kneed and dense." },
    { "TAPE", "Soft, with memory.", "Rounded transients." },
    { "TRANSFORMER", "Clean mids and highs.", "Heavy lows that bloom." },
    { "DIODE CLIPPER", "Dark and firm.", "Symmetric pedal clipping." },
    { "CONSOLE", "The subtlest stage.", "Density only when pushed." },
    { "GERMANIUM", "Touch-sensitive, uneven.", "Sputters on loud notes." },
    { "OP-AMP OVERDRIVE", "Mid-focused drive.", "Bass shelf, 4.5 kHz roll-off." },
};

/** The illustration area on the right-hand side of the picture. */
const Rectangle<float> art { 262.0f, 22.0f, 154.0f, 128.0f };
/** The wave strip under the illustration, beside the indicator window. */
const Rectangle<float> waveArea { 266.0f, 158.0f, 148.0f, 42.0f };

// Turns the centre-line path into an outline of the given thickness, with curved joins and round
// caps, so the glow and the fill share one shape. The glow is drawn first so the hot fill sits on
// top of it.
void strokeGlowing (Graphics& g, const Path& path, float thickness)
{
    Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (outline, path);
    drawGlow (g, outline, Palette::amber.withAlpha (0.55f), 6);
    g.setColour (Palette::amberHot);
    g.fillPath (outline);
}

/** One and a half cycles of a sine shaped by the Type's transfer curve. */
Path shapedWave (const std::function<float (float)>& shape)
{
    Path p;
    // The loop runs from 0 to 120 inclusive, so it makes 121 points and the last one lands exactly
    // on waveArea's right edge.
    const int points = 120;
    for (int i = 0; i <= points; ++i)
    {
        const float t = (float) i / (float) points;
        // t * 3 * pi spans 0 to 3 pi, which is one and a half cycles. The sine's range of -1 to 1
        // is what each waveShape case expects.
        const float y = shape (std::sin (t * 3.0f * pi));
        // An output of 1 rises 0.45 * 42 = 18.9 units above the strip's centre at 179, reaching
        // 160.1. This keeps the peaks inside the 42-unit strip. The minus is there because screen
        // y grows downward.
        const Point<float> point { waveArea.getX() + t * waveArea.getWidth(), waveArea.getCentreY() - y * waveArea.getHeight() * 0.45f };
        if (i == 0)
            p.startNewSubPath (point);
        else
            p.lineTo (point);
    }
    return p;
}

// Each case maps an input in -1 to 1 to about -1 to 1. Most divide by their own value at full
// scale, so a peak of 1 stays at 1 and only the bend differs.
float waveShape (int type, float x)
{
    switch (type)
    {
        // The positive half is driven at 1.6 and the negative at 1.1. Both halves are normalised
        // so that ±1 maps to ±1, but they curve differently, which makes the wave lopsided.
        case 0: return x > 0.0f ? std::tanh (1.6f * x) / std::tanh (1.6f) : std::tanh (1.1f * x) / std::tanh (1.1f);
        // A gain of 6, then clipped at +1 and -0.85. For example, 0.1 gives 0.6, 0.5 clips to 1
        // and -0.5 clips to -0.85, giving flat and unequal tops.
        case 1: return juce::jlimit (-0.85f, 1.0f, 6.0f * x);
        case 2: return std::tanh (2.0f * x) / std::tanh (2.0f);
        case 3: return std::tanh (1.3f * x) / std::tanh (1.3f);
        // Clipped at ±0.7, then divided by 0.7 so the flat tops sit at ±1. For example, 0.3 gives
        // 0.54 / 0.7 ≈ 0.77.
        case 4: return juce::jlimit (-0.7f, 0.7f, 1.8f * x) / 0.7f;
        // A gentle cubic: full scale gives 0.92, so the wave is barely bent.
        case 5: return x - 0.08f * x * x * x;
        // The negative half is scaled by 0.7, so its troughs reach only -0.7 while the peaks reach
        // 1.
        case 6: return x > 0.0f ? std::tanh (3.0f * x) / std::tanh (3.0f) : 0.7f * std::tanh (1.5f * x) / std::tanh (1.5f);
        // Covers type 7 and above. The input is clipped at -0.9 and 0.75, then divided by 0.9, so
        // troughs reach -1 and peaks about 0.83.
        default: return juce::jlimit (-0.9f, 0.75f, 3.0f * x) / 0.9f;
    }
}

void drawTriode (Graphics& g)
{
    const float cx = art.getCentreX();
    // The bulb: straight sides with a rounded top made of two quadratic curves, closed across the
    // bottom where the pins begin.
    Path envelope;
    envelope.startNewSubPath (cx - 30.0f, art.getBottom() - 10.0f);
    envelope.lineTo (cx - 30.0f, art.getY() + 30.0f);
    envelope.quadraticTo (cx - 30.0f, art.getY() + 2.0f, cx, art.getY() + 2.0f);
    envelope.quadraticTo (cx + 30.0f, art.getY() + 2.0f, cx + 30.0f, art.getY() + 30.0f);
    envelope.lineTo (cx + 30.0f, art.getBottom() - 10.0f);
    envelope.closeSubPath();
    strokeGlowing (g, envelope, 2.2f);

    Path inside;
    inside.addRectangle (cx - 18.0f, art.getY() + 24.0f, 36.0f, 6.0f);   // plate
    for (int i = 0; i < 6; ++i)                                         // grid
    {
        // Six short slanted strokes, 7 units apart, spanning from cx - 17 to cx + 21.5.
        const float x = cx - 17.0f + 7.0f * (float) i;
        inside.startNewSubPath (x, art.getY() + 50.0f);
        inside.lineTo (x + 3.5f, art.getY() + 54.0f);
    }
    inside.startNewSubPath (cx - 14.0f, art.getY() + 84.0f);            // filament
    inside.quadraticTo (cx, art.getY() + 70.0f, cx + 14.0f, art.getY() + 84.0f);
    for (float x : { -16.0f, -6.0f, 6.0f, 16.0f })                      // pins
    {
        inside.startNewSubPath (cx + x, art.getBottom() - 10.0f);
        inside.lineTo (cx + x, art.getBottom());
    }
    strokeGlowing (g, inside, 1.8f);
}

void drawTransistor (Graphics& g, bool germanium)
{
    const Point<float> c { art.getCentreX() - 6.0f, art.getCentreY() + 4.0f };
    Path body;
    body.addEllipse (Rectangle<float> (84.0f, 84.0f).withCentre (c));
    body.startNewSubPath (c.x - 14.0f, c.y - 24.0f);                    // base bar
    body.lineTo (c.x - 14.0f, c.y + 24.0f);
    body.startNewSubPath (c.x - 56.0f, c.y);                            // base lead
    body.lineTo (c.x - 14.0f, c.y);
    body.startNewSubPath (c.x - 14.0f, c.y - 10.0f);                    // collector
    body.lineTo (c.x + 16.0f, c.y - 30.0f);
    body.lineTo (c.x + 16.0f, c.y - 56.0f);
    body.startNewSubPath (c.x - 14.0f, c.y + 10.0f);                    // emitter
    body.lineTo (c.x + 16.0f, c.y + 30.0f);
    body.lineTo (c.x + 16.0f, c.y + 56.0f);
    strokeGlowing (g, body, 2.2f);

    // Emitter arrow: out of the base for NPN silicon, into it for PNP germanium.
    const Point<float> from { c.x - 14.0f, c.y + 10.0f }, to { c.x + 16.0f, c.y + 30.0f };
    // The tip of the arrowhead sits 80% along the emitter lead, pointing away from the base. For
    // germanium it sits at 35% and is turned by pi, so it points back toward the base.
    const auto tip = germanium ? from + (to - from) * 0.35f : from + (to - from) * 0.8f;
    const float angle = std::atan2 (to.y - from.y, to.x - from.x) + (germanium ? pi : 0.0f);
    Path arrow;
    // The two back corners lie 11 units from the tip, 2.6 radians either side of the pointing
    // direction. The arrow is filled without glow.
    arrow.addTriangle (tip, tip + Point<float> (std::cos (angle + 2.6f), std::sin (angle + 2.6f)) * 11.0f,
                       tip + Point<float> (std::cos (angle - 2.6f), std::sin (angle - 2.6f)) * 11.0f);
    g.setColour (Palette::amberHot);
    g.fillPath (arrow);

    if (germanium)
        drawText (g, "Ge", { c.x + 46.0f, c.y - 40.0f, 40.0f, 24.0f }, 20.0f, Palette::amberHot, juce::Justification::centredLeft);
}

void drawTapeReels (Graphics& g)
{
    Path p;
    const Point<float> left { art.getX() + 38.0f, art.getY() + 48.0f }, right { art.getRight() - 38.0f, art.getY() + 48.0f };
    // The supply reel has a radius of 34 and the take-up reel 26. Both are inset 38 units from the
    // art's sides.
    for (auto [centre, radius] : { std::pair { left, 34.0f }, std::pair { right, 26.0f } })
    {
        p.addEllipse (Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        p.addEllipse (Rectangle<float> (14.0f, 14.0f).withCentre (centre));
        for (int i = 0; i < 3; ++i)
        {
            // Three spokes 120 degrees apart, turned by 0.3 radians. Each runs from just outside
            // the 7-unit hub to 5 units short of the rim.
            const float a = 2.0f * pi * (float) i / 3.0f + 0.3f;
            p.startNewSubPath (polar (centre, 9.0f, a));
            p.lineTo (polar (centre, radius - 5.0f, a));
        }
    }
    // Tape path: off the bottom of the supply reel, down over the head, up to the take-up reel.
    const Point<float> guideLeft { art.getCentreX() - 16.0f, art.getBottom() - 12.0f };
    const Point<float> guideRight { art.getCentreX() + 16.0f, art.getBottom() - 12.0f };
    // Adding each reel's own radius to its centre y starts and ends the tape at the bottom of that
    // reel.
    p.startNewSubPath (left.x, left.y + 34.0f);
    p.lineTo (guideLeft);
    p.lineTo (guideRight);
    p.lineTo (right.x, right.y + 26.0f);
    p.addEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (guideLeft));
    p.addEllipse (Rectangle<float> (6.0f, 6.0f).withCentre (guideRight));
    // The tape head, sitting under the two guides.
    p.addRoundedRectangle (art.getCentreX() - 8.0f, art.getBottom() - 8.0f, 16.0f, 8.0f, 2.0f);
    strokeGlowing (g, p, 2.0f);
}

void drawTransformer (Graphics& g)
{
    Path p;
    const float top = art.getY() + 14.0f, bottom = art.getBottom() - 6.0f;
    for (float x : { art.getCentreX() - 4.0f, art.getCentreX() + 4.0f })  // core
    {
        p.startNewSubPath (x, top);
        p.lineTo (x, bottom);
    }
    for (int side = 0; side < 2; ++side)                                 // windings
    {
        const float x = side == 0 ? art.getCentreX() - 12.0f : art.getCentreX() + 12.0f;
        const float bulge = side == 0 ? -18.0f : 18.0f;
        // The leads reach 2.4 * 18 = 43.2 units out from the winding at both top and bottom.
        p.startNewSubPath (x + bulge * 2.4f, top);
        p.lineTo (x, top);
        const int turns = 5;
        // With art at y 22, top is 36 and bottom is 144, so the pitch is 108 / 5 = 21.6. Each
        // cubic bulges 18 units outward and comes back one pitch lower.
        const float pitch = (bottom - top) / (float) turns;
        for (int i = 0; i < turns; ++i)
        {
            const float y = top + pitch * (float) i;
            p.cubicTo (x + bulge, y, x + bulge, y + pitch, x, y + pitch);
        }
        p.lineTo (x + bulge * 2.4f, bottom);
    }
    strokeGlowing (g, p, 2.2f);
}

void drawDiodes (Graphics& g)
{
    Path p;
    const float cy = art.getCentreY();
    const float left = art.getX() + 40.0f, right = art.getRight() - 30.0f;
    p.startNewSubPath (art.getX(), cy);
    p.lineTo (left, cy);
    p.startNewSubPath (right, cy);
    p.lineTo (art.getRight(), cy);
    // Two anti-parallel diodes between the rails.
    for (int i = 0; i < 2; ++i)
    {
        const float y = cy + (i == 0 ? -32.0f : 32.0f);
        const bool pointsRight = i == 0;
        p.startNewSubPath (left, cy);
        p.lineTo (left, y);
        p.lineTo (right, y);
        p.lineTo (right, cy);
        const float mid = (left + right) / 2.0f;
        const float dir = pointsRight ? 1.0f : -1.0f;
        // dir flips both the triangle and its bar. The upper diode points right and the lower
        // points left, with the bar at the tip.
        p.addTriangle ({ mid - 13.0f * dir, y - 14.0f }, { mid - 13.0f * dir, y + 14.0f }, { mid + 11.0f * dir, y });
        p.startNewSubPath (mid + 11.0f * dir, y - 14.0f);
        p.lineTo (mid + 11.0f * dir, y + 14.0f);
    }
    strokeGlowing (g, p, 2.2f);
}

void drawConsole (Graphics& g)
{
    Path p;
    for (int i = 0; i < 5; ++i)
    {
        const float x = art.getX() + 20.0f + 28.5f * (float) i;
        p.startNewSubPath (x, art.getY() + 8.0f);
        p.lineTo (x, art.getBottom() - 6.0f);
        // (i * 3) % 5 gives 0, 3, 1, 4, 2 for i = 0 to 4. This puts the five fader caps at five
        // different heights, 17 units apart.
        const float capY = art.getY() + 30.0f + 17.0f * (float) ((i * 3) % 5);
        p.addRoundedRectangle (x - 9.0f, capY - 6.0f, 18.0f, 12.0f, 2.5f);
    }
    strokeGlowing (g, p, 2.0f);
}

void drawOpAmp (Graphics& g)
{
    Path p;
    const float left = art.getX() + 40.0f, right = art.getRight() - 26.0f, cy = art.getCentreY() + 14.0f;
    p.addTriangle ({ left, cy - 40.0f }, { left, cy + 40.0f }, { right, cy });
    p.startNewSubPath (art.getX(), cy - 20.0f);
    p.lineTo (left, cy - 20.0f);
    p.startNewSubPath (art.getX(), cy + 20.0f);
    p.lineTo (left, cy + 20.0f);
    p.startNewSubPath (right, cy);
    p.lineTo (art.getRight(), cy);
    // Feedback loop with its clipping diodes.
    p.startNewSubPath (art.getRight() - 8.0f, cy);
    p.lineTo (art.getRight() - 8.0f, art.getY() + 6.0f);
    p.lineTo (art.getX() + 16.0f, art.getY() + 6.0f);
    p.lineTo (art.getX() + 16.0f, cy - 20.0f);
    // The feedback diode sits on the loop's top run, with the same triangle-and-bar shape used by
    // drawDiodes but smaller.
    const float mid = art.getCentreX() + 6.0f, y = art.getY() + 6.0f;
    p.addTriangle ({ mid - 9.0f, y - 9.0f }, { mid - 9.0f, y + 9.0f }, { mid + 7.0f, y });
    p.startNewSubPath (mid + 7.0f, y - 9.0f);
    p.lineTo (mid + 7.0f, y + 9.0f);
    strokeGlowing (g, p, 2.0f);
    drawText (g, "-", { left + 4.0f, cy - 30.0f, 16.0f, 20.0f }, 20.0f, Palette::amberHot, juce::Justification::centred);
    drawText (g, "+", { left + 4.0f, cy + 10.0f, 16.0f, 20.0f }, 20.0f, Palette::amberHot, juce::Justification::centred);
}

void drawIllustration (Graphics& g, int type)
{
    // Cases 1 and 6 share drawTransistor and differ only in the arrow and the "Ge" mark. Any index
    // above 6 draws the op-amp.
    switch (type)
    {
        case 0: drawTriode (g); break;
        case 1: drawTransistor (g, false); break;
        case 2: drawTapeReels (g); break;
        case 3: drawTransformer (g); break;
        case 4: drawDiodes (g); break;
        case 5: drawConsole (g); break;
        case 6: drawTransistor (g, true); break;
        default: drawOpAmp (g); break;
    }
}

void paintGlass (Graphics& g, Rectangle<float> bounds)
{
    g.setGradientFill (juce::ColourGradient (Colour (0xff2a2620), bounds.getTopLeft(), Colour (0xff141210), bounds.getBottomRight(), false));
    g.fillRoundedRectangle (bounds, 8.0f);
    // A faint grid, like a scope graticule.
    g.setColour (Palette::amber.withAlpha (0.05f));
    // Grid lines start 12 units in and repeat every 16, stopping before the right and bottom
    // edges.
    for (float x = bounds.getX() + 12.0f; x < bounds.getRight(); x += 16.0f)
        g.fillRect (Rectangle<float> (x, bounds.getY(), 1.0f, bounds.getHeight()));
    for (float y = bounds.getY() + 12.0f; y < bounds.getBottom(); y += 16.0f)
        g.fillRect (Rectangle<float> (bounds.getX(), y, bounds.getWidth(), 1.0f));
    // Reflection across the upper half of the glass.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), bounds.getTopLeft(),
                                             juce::Colours::white.withAlpha (0.0f), juce::Point<float> (bounds.getX(), bounds.getCentreY()), false));
    // The white fades to transparent at the vertical centre, so this fill lightens only the upper
    // half.
    g.fillRoundedRectangle (bounds, 8.0f);
}
} // namespace

namespace TypePictureArt
{
juce::Image typePicture (int type)
{
    // The image starts cleared to transparent, so the rounded corners and the cut window stay
    // see-through.
    juce::Image image (juce::Image::ARGB, 432, 224, true, juce::SoftwareImageType());
    Graphics g (image);
    const Rectangle<float> bounds { 0.0f, 0.0f, 432.0f, 224.0f };
    const auto& text = typeTexts[type];

    paintGlass (g, bounds);

    // Names of more than 11 letters are set smaller to stay clear of the illustration.
    const float nameCapHeight = juce::String (text.name).length() > 11 ? 14.0f : 18.0f;
    drawText (g, { text.name, { 19.0f, 31.0f, 240.0f, 32.0f }, nameCapHeight, juce::Justification::centredLeft, Palette::warmWhite, 0.04f });
    drawText (g, { text.line1, lineBox (20.0f, 68.0f, 240.0f, 12.0f), 12.0f, juce::Justification::centredLeft, Palette::engraving, 0.0f });
    drawText (g, { text.line2, lineBox (20.0f, 92.0f, 240.0f, 12.0f), 12.0f, juce::Justification::centredLeft, Palette::engravingDim, 0.0f });
    for (const auto& caption : TypePictureArt::captions (type))
        drawText (g, caption);

    // The illustration and the wave are drawn after the text, in the right-hand area and the strip
    // beside the window.
    drawIllustration (g, type);
    strokeGlowing (g, shapedWave ([type] (float x) { return waveShape (type, x); }), 1.8f);

    // The frame around the indicator window, then the window itself cut clear.
    const auto window = indicatorWindow.toFloat();
    g.setColour (Palette::amber.withAlpha (0.25f));
    g.drawRoundedRectangle (window.expanded (4.5f), 7.0f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.drawRoundedRectangle (window.expanded (3.0f), 6.0f, 2.0f);
    // This comes after the frames because the black stroke spans 2 to 4 units outside the window.
    // Clearing the window grown by 2 removes everything inside that stroke's inner edge, including
    // the glass, and leaves a square-cornered transparent hole.
    image.clear (indicatorWindow.expanded (2));
    return image;
}
} // namespace TypePictureArt
