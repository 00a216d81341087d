#include "PanelArt.h"

#include "ArtKit.h"
#include "ArtLayout.h"

using namespace ArtKit;
using namespace ArtLayout;
using juce::Colour;
using juce::Graphics;
using juce::Path;
using juce::Point;
using juce::Rectangle;

namespace
{
constexpr float labelHeight = 15.0f;

/** A label standing centred above a control's rectangle. */
void labelAbove (Graphics& g, Rectangle<float> control, const juce::String& text, float gap = 6.0f)
{
    drawLabel (g, text, Rectangle<float> (control.getCentreX() - 90.0f, control.getY() - gap - 18.0f, 180.0f, 18.0f), labelHeight);
}

void labelBelow (Graphics& g, Rectangle<float> control, const juce::String& text, float gap = 4.0f)
{
    drawLabel (g, text, Rectangle<float> (control.getCentreX() - 90.0f, control.getBottom() + gap, 180.0f, 18.0f), labelHeight);
}

/** A section title: the text between two engraved rules. */
void sectionTitle (Graphics& g, Rectangle<float> span, const juce::String& text)
{
    const auto textWidth = font (labelHeight, 0.12f).getStringWidthFloat (text) + 24.0f;
    const float y = span.getCentreY();
    for (auto [from, to] : { std::pair { span.getX(), span.getCentreX() - textWidth / 2.0f },
                             std::pair { span.getCentreX() + textWidth / 2.0f, span.getRight() } })
    {
        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillRect (Rectangle<float> (from, y, to - from, 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.fillRect (Rectangle<float> (from, y + 1.0f, to - from, 1.0f));
    }
    drawLabel (g, text, span, labelHeight);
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
    labelBelow (g, power, "POWER", 5.0f);

    // The preset name's slot; the box draws its text over it.
    drawWell (g, { 174.0f, 33.0f, 348.0f, 56.0f }, 8.0f, Palette::glass);
    drawLabel (g, "PRESET", { 180.0f, 11.0f, 200.0f, 16.0f }, 12.0f, juce::Justification::centredLeft, Palette::engravingDim, 0.2f);

    for (auto [button, text] : { std::pair { saveButton, "SAVE" }, std::pair { deleteButton, "DELETE" } })
        drawLabel (g, text, Rectangle<float> (button.getCentreX() - 40.0f, 97.0f, 80.0f, 14.0f), 11.0f,
                   juce::Justification::centred, Palette::engravingDim, 0.15f);

    // Trim knobs: a seat under each, and their labels.
    for (auto [trim, text] : { std::pair { inputTrim, "IN" }, std::pair { outputTrim, "OUT" } })
    {
        Path seat;
        seat.addEllipse (trim.reduced (1.0f));
        g.setColour (Palette::panelDeep.withAlpha (0.7f));
        g.fillPath (seat);
        labelBelow (g, trim, text, 6.0f);
    }
    drawLabel (g, "TRIM", { 770.0f, 10.0f, 120.0f, 16.0f }, 12.0f, juce::Justification::centred, Palette::engravingDim, 0.2f);

    for (auto centre : { Point { 14.0f, 14.0f }, Point { 912.0f, 14.0f }, Point { 14.0f, 110.0f }, Point { 912.0f, 110.0f } })
        drawScrew (g, centre, 6.0f, 0.6f);
}

void paintBrand (Graphics& g)
{
    drawText (g, "SCORVANE", { 164.0f, 146.0f, 432.0f, 56.0f }, 50.0f, juce::Colours::black.withAlpha (0.5f),
              juce::Justification::centredLeft, 0.18f);
    drawText (g, "SCORVANE", { 164.0f, 144.0f, 432.0f, 56.0f }, 50.0f, Palette::engraving, juce::Justification::centredLeft, 0.18f);
    drawLabel (g, "RECURRENT NETWORK SATURATOR", { 166.0f, 202.0f, 430.0f, 18.0f }, 13.0f,
               juce::Justification::centredLeft, Palette::amber.withAlpha (0.85f), 0.3f);
    drawLabel (g, "KALDREX", { 634.0f, 150.0f, 155.0f, 16.0f }, 12.0f, juce::Justification::centredRight, Palette::engravingDim, 0.35f);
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
    drawLabel (g, "SELECT A TYPE", typePicture.withTrimmedBottom (90.0f), 18.0f, juce::Justification::centred,
               Palette::engravingDim.withAlpha (0.6f), 0.3f);

    // The drive indicator's channel, named as on the pictures, which leave a window over it.
    drawText (g, "SATURATION", { driveIndicator.getX(), driveIndicator.getY() - 21.0f, driveIndicator.getWidth(), 14.0f }, 11.0f,
              Palette::engravingDim, juce::Justification::centredLeft, 0.3f);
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
    const auto housing = leftMeter.getUnion (rightMeter).expanded (8.0f, 8.0f);
    drawWell (g, housing, 10.0f, Palette::meterHousing);
    labelAbove (g, housing, "OUTPUT LEVEL", 6.0f);
    // Channel names inside the housing, under the bottom lamps.
    for (auto [meter, text] : { std::pair { leftMeter, "L" }, std::pair { rightMeter, "R" } })
        drawLabel (g, text, Rectangle<float> (meter.getX(), meter.getBottom() - 10.0f, meter.getWidth(), 14.0f), 11.0f,
                   juce::Justification::centred, Palette::engravingDim, 0.1f);
}

void paintDriveRow (Graphics& g)
{
    drawLabel (g, "DRIVE", { drive.getX() + 6.0f, drive.getY() - 24.0f, 200.0f, 18.0f }, labelHeight,
               juce::Justification::centredLeft);
    labelAbove (g, autoGain, "AUTO GAIN", 6.0f);
    labelAbove (g, output, "OUTPUT", 15.0f);
    drawKnobScale (g, inDesign (output, outputKnobCentre), outputKnobRadius + 4.0f, outputKnobRadius + 9.0f, 11, Palette::engravingDim);
}

void paintProcessRow (Graphics& g)
{
    const juce::String names[] { "DUST", "LO-FI", "MIX" };
    const Rectangle<float> knobs[] { dust, lofi, mix };
    for (int i = 0; i < 3; ++i)
    {
        const auto centre = inDesign (knobs[i], amountKnobCentre);
        drawKnobScale (g, centre, amountKnobRadius + 5.0f, amountKnobRadius + 11.0f, 11, Palette::engravingDim);
        drawLabel (g, names[i], Rectangle<float> (centre.x - 60.0f, centre.y + amountKnobRadius + 14.0f, 120.0f, 18.0f), labelHeight);
    }
    // The two on/off keys each need a seat on the panel.
    for (auto key : { dustSwitch, lofiSwitch })
    {
        g.setColour (Palette::panelDeep.withAlpha (0.75f));
        g.fillRoundedRectangle (key.reduced (2.0f), 4.0f);
        drawLabel (g, "ON", Rectangle<float> (key.getRight() + 4.0f, key.getY() + 8.0f, 40.0f, 14.0f), 11.0f,
                   juce::Justification::centredLeft, Palette::engravingDim, 0.15f);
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
    drawLabel (g, "TYPE", { panel.getX(), panel.getY() + 3.0f, panel.getWidth(), 20.0f }, labelHeight);
}

void paintEqualiser (Graphics& g)
{
    sectionTitle (g, { low.getX() + 10.0f, low.getY() - 30.0f, high.getRight() - low.getX() - 20.0f, 18.0f }, "EQUALISER");
    const juce::String names[] { "LOW", "MID", "HIGH" };
    const Rectangle<float> knobs[] { low, mid, high };
    for (int i = 0; i < 3; ++i)
    {
        const auto centre = inDesign (knobs[i], equaliserKnobCentre);
        drawKnobScale (g, centre, equaliserKnobRadius + 6.0f, equaliserKnobRadius + 12.0f, 13, Palette::engravingDim);
        drawLabel (g, "-", Rectangle<float> (centre.x - 62.0f, centre.y + 38.0f, 20.0f, 16.0f), 14.0f);
        drawLabel (g, "+", Rectangle<float> (centre.x + 42.0f, centre.y + 38.0f, 20.0f, 16.0f), 14.0f);
        labelBelow (g, knobs[i], names[i], 6.0f);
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
    for (auto centre : { Point { 14.0f, 1186.0f }, Point { 912.0f, 1186.0f } })
        drawScrew (g, centre, 6.0f, 2.2f);
    drawLabel (g, juce::String (juce::CharPointer_UTF8 ("KALDREX  \xc2\xb7  SCORVANE")), { 420.0f, 1168.0f, 460.0f, 16.0f }, 11.0f,
               juce::Justification::centredRight, Palette::engravingDim, 0.3f);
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
    return image;
}
} // namespace PanelArt
