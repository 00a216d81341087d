#pragma once

#include "ArtKit.h"
#include "ArtLabel.h"
#include "ArtLayout.h"

#include <vector>

/** Every label engraved on the background, in design units. Each stands in
    the free panel around its control and is at least
    `smallestReadableCapHeight` tall; its box holds nothing but its text. */
namespace PanelLabels
{
namespace Detail
{
    using juce::Justification;
    using ArtKit::Palette::engraving;
    using ArtKit::Palette::engravingDim;

    constexpr float cap = smallestReadableCapHeight;
    constexpr float nameKerning = 0.04f;   // control and section names
    constexpr float legendKerning = 0.1f;  // the dimmer legends of the bars

    inline ArtLabel name (const juce::String& text, float centreX, float top, float width)
    {
        return { text, lineBoxCentredOn (centreX, top, width, cap), cap, Justification::centred, engraving, nameKerning };
    }

    inline ArtLabel legend (const juce::String& text, juce::Rectangle<float> box, Justification justification, float kerning = legendKerning)
    {
        return { text, box, cap, justification, engravingDim, kerning };
    }
} // namespace Detail

/** The equaliser's title, which also has engraved rules either side. */
inline ArtLabel equaliserTitle()
{
    const auto span = ArtLayout::low.getUnion (ArtLayout::high);
    return Detail::name ("EQUALISER", span.getCentreX(), 878.0f, 116.0f);
}

inline std::vector<ArtLabel> all()
{
    using namespace ArtLayout;
    using namespace Detail;

    const auto knobName = [] (const char* text, juce::Rectangle<float> knob, juce::Point<float> centre, float top, float width)
    {
        return name (text, knob.getX() + centre.x, top, width);
    };

    return {
        // The top bar.
        name ("POWER", power.getCentreX(), 83.0f, 76.0f),
        legend ("PRESET", lineBox (180.0f, 7.0f, 86.0f, cap), Justification::centredLeft),
        // Under the icons, which stand apart in their overlapping buttons (see the button art).
        legend ("SAVE", lineBoxCentredOn (638.5f, 97.0f, 56.0f, cap), Justification::centred, 0.05f),
        legend ("DELETE", lineBoxCentredOn (711.0f, 97.0f, 76.0f, cap), Justification::centred, 0.05f),
        legend ("TRIM", lineBoxCentredOn (inputTrim.getUnion (outputTrim).getCentreX(), 7.0f, 60.0f, cap), Justification::centred),
        name ("IN", inputTrim.getCentreX(), 93.0f, 32.0f),
        name ("OUT", outputTrim.getCentreX(), 93.0f, 52.0f),

        // The maker and the product's line, beside and under the wordmark.
        legend ("KALDREX", lineBox (677.0f, 169.0f, 120.0f, cap), Justification::centredRight, 0.2f),
        { "RECURRENT NETWORK SATURATOR", lineBox (166.0f, 203.0f, 350.0f, cap), cap, Justification::centredLeft,
          ArtKit::Palette::amber.withAlpha (0.85f), 0.05f },

        // The screen, seen when no Type is selected.
        { "SELECT A TYPE", lineBoxCentredOn (typePicture.getCentreX(), 311.0f, 190.0f, 13.0f), 13.0f, Justification::centred,
          engravingDim.withAlpha (0.75f), 0.15f },
        legend ("SATURATION", lineBox (driveIndicator.getX(), 380.0f, 160.0f, cap), Justification::centredLeft, 0.15f),

        // The meters, named above their housing; the channels under their lamps.
        name ("OUTPUT LEVEL", leftMeter.getUnion (rightMeter).getCentreX(), 204.0f, 150.0f),
        legend ("L", lineBoxCentredOn (leftMeter.getCentreX(), 477.0f, 20.0f, cap), Justification::centred, 0.0f),
        legend ("R", lineBoxCentredOn (rightMeter.getCentreX(), 477.0f, 20.0f, cap), Justification::centred, 0.0f),

        // The drive row.
        { "DRIVE", lineBox (drive.getX() + 6.0f, 507.0f, 70.0f, cap), cap, Justification::centredLeft, engraving, nameKerning },
        // Under their controls, as the knobs' names are; OUTPUT right of its
        // knob's centre, to stand clear of AUTO GAIN.
        name ("AUTO GAIN", autoGain.getCentreX(), 634.0f, 116.0f),
        name ("OUTPUT", output.getCentreX() + 5.5f, 634.0f, 84.0f),

        // The Types, the process knobs and their on/off keys.
        name ("TYPE", typeKeys.getCentreX(), 639.0f, 56.0f),
        legend ("ON", lineBox (dustSwitch.getRight() + 6.0f, 689.0f, 40.0f, cap), Justification::centredLeft, 0.05f),
        legend ("ON", lineBox (lofiSwitch.getRight() + 6.0f, 689.0f, 40.0f, cap), Justification::centredLeft, 0.05f),
        knobName ("DUST", dust, amountKnobCentre, 822.0f, 60.0f),
        knobName ("LO-FI", lofi, amountKnobCentre, 822.0f, 60.0f),
        knobName ("MIX", mix, amountKnobCentre, 822.0f, 46.0f),

        // The equaliser.
        equaliserTitle(),
        knobName ("LOW", low, equaliserKnobCentre, 1044.0f, 56.0f),
        knobName ("MID", mid, equaliserKnobCentre, 1044.0f, 48.0f),
        knobName ("HIGH", high, equaliserKnobCentre, 1044.0f, 60.0f),

        // The maker's plate, clear of the window's corner resizer at every size.
        legend (juce::CharPointer_UTF8 ("KALDREX  \xc2\xb7  SCORVANE"), lineBox (632.0f, 1160.0f, 230.0f, cap),
                Justification::centredRight, 0.05f),
    };
}
} // namespace PanelLabels
