#include "PanelArt.h"

#include "ArtKit.h"
#include "ArtLayout.h"
#include "PanelLabels.h"

using namespace ArtKit;
using namespace ArtLayout;
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

namespace
{
/** Engraved rules either side of a section title, from the span's ends to the text. */
void titleRules (Graphics& g, Rectangle<float> span, const ArtLabel& title)
{
    const auto textWidth = fontForCapHeight (title.capHeight, title.kerning).getStringWidthFloat (title.text) + 24.0f;
    const float y = std::round (title.box.getCentreY());
    for (auto [from, to] : { std::pair { span.getX(), span.getCentreX() - textWidth / 2.0f },
                             std::pair { span.getCentreX() + textWidth / 2.0f, span.getRight() } })
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (Rectangle<float> (from, y, to - from, 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (Rectangle<float> (from, y + 1.0f, to - from, 1.0f));
    }
}

Point<float> inDesign (Rectangle<float> control, Point<float> local)
{
    return control.getPosition() + local;
}

void paintFace (Graphics& g)
{
    g.setGradientFill (juce::ColourGradient (Colour (0xff545044), 0.0f, 0.0f, Colour (0xff433f35), 0.0f, 1200.0f, false));
    g.fillAll();
    // A broad, faint sheen from the upper left: the room light on powder-coated metal.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.06f), 0.0f, 0.0f,
                                             juce::Colours::white.withAlpha (0.0f), 700.0f, 900.0f, true));
    g.fillAll();

    // The top bar: a separate, darker strip with a seam under it.
    g.setColour (Palette::panelShade);
    g.fillRect (0.0f, 0.0f, 926.0f, 124.0f);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.05f), 0.0f, 0.0f,
                                             juce::Colours::black.withAlpha (0.08f), 0.0f, 124.0f, false));
    g.fillRect (0.0f, 0.0f, 926.0f, 124.0f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.fillRect (0.0f, 124.0f, 926.0f, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRect (0.0f, 126.0f, 926.0f, 1.0f);

    // Bevelled outer edge of the whole panel.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawRect (Rectangle<float> (0.0f, 0.0f, 926.0f, 1200.0f).reduced (1.0f), 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawRect (Rectangle<float> (0.0f, 0.0f, 926.0f, 1200.0f), 1.0f);
}

void paintTopBar (Graphics& g)
{
    // The preset name's slot; the box draws its text over it.
    drawWell (g, { 174.0f, 33.0f, 348.0f, 56.0f }, 8.0f, Palette::glass);

    // A seat under each trim knob.
    for (auto trim : { inputTrim, outputTrim })
    {
        Path seat;
        seat.addEllipse (trim.reduced (1.0f));
        g.setColour (Palette::panelDeep.withAlpha (0.7f));
        g.fillPath (seat);
    }

    for (auto centre : { Point { 14.0f, 14.0f }, Point { 912.0f, 14.0f }, Point { 14.0f, 110.0f }, Point { 912.0f, 110.0f } })
        drawScrew (g, centre, 6.0f, 0.6f);
}

void paintBrand (Graphics& g)
{
    // The wordmark, as wide as the product's line under it.
    drawText (g, "SCORVANE", { 164.0f, 146.0f, 432.0f, 56.0f }, 50.0f, juce::Colours::black.withAlpha (0.5f),
              juce::Justification::centredLeft, 0.25f);
    drawText (g, "SCORVANE", { 164.0f, 144.0f, 432.0f, 56.0f }, 50.0f, Palette::engraving, juce::Justification::centredLeft, 0.25f);
}

void paintScreen (Graphics& g)
{
    // The bezel that frames the Type pictures, and the glass seen when no Type is selected.
    const auto bezel = typePicture.expanded (9.0f);
    Path bezelPath;
    bezelPath.addRoundedRectangle (bezel, 12.0f);
    drawShadow (g, bezelPath, 0.6f, 8, { 2, 4 });
    g.setGradientFill (juce::ColourGradient (Colour (0xff5c574b), bezel.getTopLeft(), Colour (0xff2d2a24), bezel.getBottomRight(), false));
    g.fillPath (bezelPath);
    drawWell (g, typePicture, 8.0f, Palette::glass);

    // The drive indicator's channel; the pictures name it the same and leave a window over it.
    drawWell (g, driveIndicator.expanded (3.0f), 6.0f, Colour (0xff0f0e0c));
    for (int i = 0; i <= 10; ++i)
    {
        const float x = driveIndicator.getX() + 5.0f + (driveIndicator.getWidth() - 10.0f) * (float) i / 10.0f;
        g.setColour (Palette::engravingDim.withAlpha (0.35f));
        g.fillRect (Rectangle<float> (x - 0.5f, driveIndicator.getY() + 5.0f, 1.0f, 5.0f));
        g.fillRect (Rectangle<float> (x - 0.5f, driveIndicator.getBottom() - 10.0f, 1.0f, 5.0f));
    }
}

void paintMeters (Graphics& g)
{
    // Deeper below the lamps, where the channels are named.
    const auto housing = leftMeter.getUnion (rightMeter).expanded (8.0f, 8.0f).withTrimmedBottom (-6.0f);
    drawWell (g, housing, 10.0f, Palette::meterHousing);
}

void paintDriveRow (Graphics& g)
{
    drawKnobScale (g, inDesign (output, outputKnobCentre), outputKnobRadius + 4.0f, outputKnobRadius + 9.0f, 11, Palette::engravingDim);
}

void paintProcessRow (Graphics& g)
{
    for (auto knob : { dust, lofi, mix })
        drawKnobScale (g, inDesign (knob, amountKnobCentre), amountKnobRadius + 5.0f, amountKnobRadius + 11.0f, 11, Palette::engravingDim);
    // The two on/off keys each need a seat on the panel.
    for (auto key : { dustSwitch, lofiSwitch })
    {
        g.setColour (Palette::panelDeep.withAlpha (0.75f));
        g.fillRoundedRectangle (key.reduced (2.0f), 4.0f);
    }
}

void paintTypeKeys (Graphics& g)
{
    const auto panel = typeKeys.expanded (10.0f, 8.0f).withTrimmedTop (-20.0f);
    g.setColour (Palette::panelShade.withAlpha (0.65f));
    g.fillRoundedRectangle (panel, 12.0f);
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.drawRoundedRectangle (panel, 12.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawRoundedRectangle (panel.translated (0.0f, 1.0f), 12.0f, 1.0f);
}

void paintEqualiser (Graphics& g)
{
    titleRules (g, low.getUnion (high).reduced (10.0f, 0.0f), PanelLabels::equaliserTitle());
    for (auto knob : { low, mid, high })
    {
        const auto centre = inDesign (knob, equaliserKnobCentre);
        drawKnobScale (g, centre, equaliserKnobRadius + 6.0f, equaliserKnobRadius + 12.0f, 13, Palette::engravingDim);
        // Which way cuts and which boosts, at the ends of the scale.
        drawLabel (g, "-", Rectangle<float> (centre.x - 64.0f, centre.y + 36.0f, 24.0f, 20.0f), 20.0f);
        drawLabel (g, "+", Rectangle<float> (centre.x + 40.0f, centre.y + 36.0f, 24.0f, 20.0f), 20.0f);
    }
}

void paintFooter (Graphics& g)
{
    // Vent slots along the bottom edge.
    for (int i = 0; i < 31; ++i)
    {
        const Rectangle<float> slot { 85.0f + 25.0f * (float) i, 1104.0f, 6.0f, 44.0f };
        drawWell (g, slot, 3.0f, Colour (0xff22201b));
    }
    // Screws level with the vents: the bottom-right corner stays clear for the
    // window's resizer, which covers up to 54 units there at the smallest size.
    for (auto centre : { Point { 14.0f, 1126.0f }, Point { 912.0f, 1126.0f } })
        drawScrew (g, centre, 6.0f, 2.2f);
}
} // namespace

namespace PanelArt
{
juce::Image background()
{
    juce::Image image (juce::Image::RGB, 926, 1200, true, juce::SoftwareImageType());
    {
        Graphics g (image);
        paintFace (g);
    }
    addGrain (image, image.getBounds(), 3, 926);

    Graphics g (image);
    paintTopBar (g);
    paintBrand (g);
    paintScreen (g);
    paintMeters (g);
    paintDriveRow (g);
    paintProcessRow (g);
    paintTypeKeys (g);
    paintEqualiser (g);
    paintFooter (g);
    for (const auto& label : PanelLabels::all())
        drawLabel (g, label);
    return image;
}
} // namespace PanelArt
