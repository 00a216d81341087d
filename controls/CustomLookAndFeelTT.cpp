/*
 * Sizes and paints tooltip windows. getTooltipBounds measures the tip at the 20-pixel font: a tip
 * narrower than wrapWidth gets a one-line box, and a wider one is laid out word-wrapped at
 * wrapWidth with its text height capped. The box is then placed at a fixed offset from the
 * pointer. drawTooltip fills that box dark, outlines it and fits the text into a single line at
 * the larger drawing font.
 */
#include "controls/CustomLookAndFeelTT.h"

#include <cmath>

CustomLookAndFeelTT::CustomLookAndFeelTT() = default;

CustomLookAndFeelTT::~CustomLookAndFeelTT() = default;

// Example: a tip measuring 100 pixels gets a 120 x 40 box, that is 100 + 20 wide and 20 + 20 high.
juce::Rectangle<int> CustomLookAndFeelTT::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                            juce::Rectangle<int>)
{
    const juce::Font font (measureFontHeight);
    const auto measuredWidth = static_cast<int> (std::ceil (font.getStringWidthFloat (tipText)));

    juce::Rectangle<int> box;
    if (measuredWidth < wrapWidth)
    {
        box.setSize (measuredWidth + margin, static_cast<int> (font.getHeight() + static_cast<float> (margin)));
    }
    else
    {
        juce::AttributedString wrapped;
        wrapped.setJustification (juce::Justification::centredLeft);
        wrapped.setWordWrap (juce::AttributedString::byWord);
        wrapped.append (tipText, font, juce::Colours::white);

        juce::TextLayout layout;
        layout.createLayout (wrapped, static_cast<float> (wrapWidth));
        const auto textHeight = static_cast<int> (layout.getHeight());
        // Wrapped boxes are always 275 wide; text taller than 180 pixels still gets only 180 + 20
        // of height.
        box.setSize (wrapWidth + margin, juce::jmin (textHeight, maxWrappedTextHeight) + margin);
    }

    // The box is never flipped or kept on screen: it always hangs below left of the pointer.
    return box.withPosition (screenPos.x - pointerOffset, screenPos.y + pointerOffset);
}

void CustomLookAndFeelTT::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    g.fillAll (juce::Colour (0xe6000000));

    g.setColour (juce::Colour (0x4cffffff));
    g.drawRoundedRectangle (juce::Rectangle<int> (width, height).toFloat(), 5.0f, 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font (drawFontHeight));
    // With at most one line allowed, drawFittedText squeezes or truncates longer text instead of
    // wrapping it, inset 5 pixels horizontally and 2 vertically.
    g.drawFittedText (text, 5, 2, width - 10, height - 4, juce::Justification::centredLeft, 1);
}
