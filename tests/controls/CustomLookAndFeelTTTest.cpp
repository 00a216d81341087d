/*
 * Checks the tooltip skin's sizing and drawing. getTooltipBounds is expected to size a tip as its
 * ceiled text width plus a margin of 20, switching to a wrapped, capped layout at 255 pixels. It
 * places the box 50 left of and 50 below the pointer. drawTooltip is checked for one pixel's
 * colour.
 */
#include "controls/CustomLookAndFeelTT.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Measures with the skin's own font height, so the expected widths match the ones the skin
// computes.
float measuredWidth (const juce::String& text)
{
    return juce::Font (CustomLookAndFeelTT::measureFontHeight).getStringWidthFloat (text);
}

/** A text whose measured width lies strictly between two whole numbers in (low, high). */
juce::String textMeasuringBetween (float low, float high)
{
    // Tries mixes of wide, middle and narrow letters. A fractional width is required so that ceil
    // really rounds up, as 254.3 does to 255. An empty result, when no mix fits, is caught by the
    // tests' ASSERTs.
    for (int wide = 0; wide < 20; ++wide)
        for (int middle = 0; middle < 10; ++middle)
            for (int narrow = 0; narrow < 20; ++narrow)
            {
                const auto text = juce::String::repeatedString ("m", wide) + juce::String::repeatedString ("a", middle)
                                  + juce::String::repeatedString ("i", narrow);
                const float width = measuredWidth (text);
                if (width > low && width < high && width != std::floor (width))
                    return text;
            }
    return {};
}
} // namespace

TEST (CustomLookAndFeelTT, shortTipsGetTheirWidthPlusAMarginAndHangBelowLeftOfThePointer)
{
    CustomLookAndFeelTT skin;
    const juce::String tip = "Drive";
    const int width = (int) std::ceil (measuredWidth (tip));
    // Pointer (500, 300) gives a box at (450, 350): 50 left, 50 below, 40 high, as wide as the
    // ceiled text plus 20.
    const auto bounds = skin.getTooltipBounds (tip, { 500, 300 }, { 0, 0, 510, 310 });
    EXPECT_EQ (bounds, juce::Rectangle<int> (450, 350, width + 20, 40)); // not moved back into the parent area

    // An empty tip is the bare margin of 20 wide and keeps the same offsets from (10, 10).
    EXPECT_EQ (skin.getTooltipBounds ({}, { 10, 10 }, {}), juce::Rectangle<int> (-40, 60, 20, 40));
}

TEST (CustomLookAndFeelTT, tipsOf255PixelsOrMoreAreWrappedAndCapped)
{
    CustomLookAndFeelTT skin;

    // Just under 255: ceil makes 255, which takes the wrapped layout.
    const auto nearlyWide = textMeasuringBetween (254.0f, 255.0f);
    ASSERT_TRUE (nearlyWide.isNotEmpty());
    EXPECT_EQ (skin.getTooltipBounds (nearlyWide, { 0, 0 }, {}).getWidth(), 275);

    const auto narrower = textMeasuringBetween (253.0f, 254.0f);
    ASSERT_TRUE (narrower.isNotEmpty());
    // Under the threshold the tip keeps its own layout: a ceiled 254 plus the margin of 20.
    EXPECT_EQ (skin.getTooltipBounds (narrower, { 0, 0 }, {}).getWidth(), 274);

    const auto twoLines = skin.getTooltipBounds ("a tip long enough to need a second line when wrapped at the width",
                                                 { 100, 100 }, {});
    EXPECT_EQ (twoLines.getWidth(), 275);
    EXPECT_GT (twoLines.getHeight(), 40);
    EXPECT_LT (twoLines.getHeight(), 200);

    const auto longTip = juce::String::repeatedString ("many words in a very long tooltip ", 40);
    // Forty repeats overflow the height, which stops at 200. The box still hangs at (pointer − 50,
    // pointer + 50).
    EXPECT_EQ (skin.getTooltipBounds (longTip, { 100, 100 }, {}), juce::Rectangle<int> (50, 150, 275, 200));
}

TEST (CustomLookAndFeelTT, drawsADarkTranslucentBox)
{
    CustomLookAndFeelTT skin;
    juce::Image image (juce::Image::ARGB, 120, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        skin.drawTooltip (g, "", 120, 40);
    }
    const auto inside = image.getPixelAt (60, 20);
    // The image starts fully transparent, so this alpha comes from the box alone.
    EXPECT_EQ (inside.getAlpha(), 0xe6);
    EXPECT_EQ (inside.getRed(), 0);
}
