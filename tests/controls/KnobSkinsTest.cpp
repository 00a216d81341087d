/*
 * Checks each knob skin's frame arithmetic by drawing into a 40 by 40 image and reading the pixel
 * at (10, 10). FixtureSkin swaps in a solid-colour strip with the same frame count, so the skin's
 * own frame choice is what gets measured. The tables cover single-ended skins, which step up from
 * the start of the range, and the bipolar skin, which folds its steps about the centre. Further
 * tests show that skew, the slider-position argument and the origin are ignored, that NaN and
 * zero-length ranges fall back to frame 0, and that a null strip draws nothing.
 */
#include "controls/KnobSkins.h"

#include "FixtureImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
/** A skin with its real frame arithmetic but a solid-colour fixture strip of the same frame count. */
template <typename Skin>
struct FixtureSkin : Skin
{
    // Frames are 6 by 4 pixels, so drawing into a 20 by 20 box also checks that the skin scales
    // the frame.
    explicit FixtureSkin (int frames) { this->knobStrip = FixtureImages::solidFrameStrip (6, 4, frames); }
};

struct KnobCase
{
    double lo, hi, value;
    int expectedFrame;
};

// The position 0.9 and the angles -2 to 2 are passed only because the draw call needs them; the
// frame comes from the slider's value and range. With x and y at 0, the sampled pixel (10, 10)
// lies inside the drawn box.
template <typename Skin>
int drawnFrame (int frames, double lo, double hi, double value, int x = 0, int y = 0)
{
    FixtureSkin<Skin> skin (frames);
    juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    slider.setRange (lo, hi, 0.0);
    slider.setValue (value, juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    skin.drawRotarySlider (g, x, y, 20, 20, 0.9f, -2.0f, 2.0f, slider);
    return FixtureImages::frameAt (image, 10, 10);
}

template <typename Skin>
void expectFrames (int frames, std::initializer_list<KnobCase> cases, const char* skinName)
{
    for (const auto& c : cases)
        EXPECT_EQ (drawnFrame<Skin> (frames, c.lo, c.hi, c.value), c.expectedFrame)
            << skinName << " on " << c.lo << ".." << c.hi << " at " << c.value;
}
} // namespace

TEST (KnobSkins, singleEndedSkinsStepUpFromTheRangeStartToTheirLastStep)
{
    // Each skin has its own last step. A, with 59 frames, reaches 58 at the top of its range,
    // while C and D, also with 59 frames, stop at 56 and 55. Partial steps round up: 0.051 on 0.05
    // to 1.5 already gives A frame 1, and 50 on D gives 0.5 x 55 = 27.5, which becomes 28.
    expectFrames<CustomLookAndFeelA> (59, { { 0.05, 1.5, 0.05, 0 }, { 0.05, 1.5, 0.775, 29 }, { 0.05, 1.5, 1.5, 58 },
                                            { 0.05, 1.5, 0.051, 1 } }, "A");
    expectFrames<CustomLookAndFeelC> (59, { { 0.0, 1.5, 0.0, 0 }, { 0.0, 1.5, 0.75, 28 }, { 0.0, 1.5, 1.5, 56 } }, "C");
    expectFrames<CustomLookAndFeelD> (59, { { 0.0, 100.0, 0.0, 0 }, { 0.0, 100.0, 50.0, 28 }, { 0.0, 100.0, 100.0, 55 } }, "D");
    expectFrames<CustomLookAndFeelE> (60, { { -15.0, 15.0, -15.0, 0 }, { -15.0, 15.0, 0.0, 29 }, { -15.0, 15.0, 15.0, 57 },
                                            { -15.0, 15.0, -14.999, 1 } }, "E");
    expectFrames<CustomLookAndFeelKn> (60, { { 0.0, 10.0, 0.0, 0 }, { 0.0, 10.0, 5.0, 29 }, { 0.0, 10.0, 10.0, 58 } }, "Kn");
    expectFrames<CustomLookAndFeelREV> (60, { { 0.0, 10.0, 0.0, 0 }, { 0.0, 10.0, 5.0, 29 }, { 0.0, 10.0, 10.0, 58 } }, "REV");
}

TEST (KnobSkins, bipolarSkinFoldsItsStepsAboutTheCentre)
{
    // On -12 to 12 with 130 frames, values below the centre count away from it in frames 0 to 64:
    // -6 gives 32 and -12 gives 64. Values above the centre use frames 65 to 128: 0.1 gives 65, 6
    // gives 96 and 12 gives 128. Both 0 and -0.1 show frame 0.
    expectFrames<CustomLookAndFeelBI> (130, { { -12.0, 12.0, -12.0, 64 }, { -12.0, 12.0, -11.9, 63 }, { -12.0, 12.0, -6.0, 32 },
                                              { -12.0, 12.0, -0.2, 1 }, { -12.0, 12.0, -0.1, 0 }, { -12.0, 12.0, 0.0, 0 },
                                              { -12.0, 12.0, 0.1, 65 }, { -12.0, 12.0, 6.0, 96 }, { -12.0, 12.0, 12.0, 128 } },
                                       "BI");
}

TEST (KnobSkins, ignoreSkewPositionArgumentAndOrigin)
{
    // Skew 0.5 makes the framework's proportion of 0.25 equal 0.5; the skin still uses the linear 0.25.
    FixtureSkin<CustomLookAndFeelD> skin (59);
    juce::Slider slider;
    slider.setNormalisableRange ({ 0.0, 1.0, 0.0, 0.5 });
    slider.setValue (0.25, juce::dontSendNotification);
    juce::Image image (juce::Image::ARGB, 40, 40, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        skin.drawRotarySlider (g, 10, 20, 20, 20, 0.5f, 0.0f, 1.0f, slider);
    }
    // The linear proportion 0.25 x 55 = 13.75 rounds up to 14. The strip is drawn from (0, 0), not
    // from (10, 20), so (25, 25) stays empty even though it lies inside the box passed in.
    EXPECT_EQ (FixtureImages::frameAt (image, 1, 1), 14); // ceil(0.25 x 55), drawn from (0, 0)
    EXPECT_EQ (FixtureImages::frameAt (image, 25, 25), -1);
}

TEST (KnobSkins, degenerateValuesShowTheFirstFrame)
{
    // NaN, and a value equal to a zero-length range, both make frameFor return 0 for the
    // single-ended and the bipolar skin. A NaN on a normal range, drawn through the bipolar skin,
    // also shows frame 0.
    for (double value : { std::nan (""), 5.0 })
    {
        FixtureSkin<CustomLookAndFeelE> single (60);
        FixtureSkin<CustomLookAndFeelBI> bipolar (130);
        juce::Slider slider;
        slider.setRange (5.0, 5.0, 0.0); // zero length
        slider.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (single.frameFor (slider), 0) << value;
        EXPECT_EQ (bipolar.frameFor (slider), 0) << value;
    }
    EXPECT_EQ (drawnFrame<CustomLookAndFeelBI> (130, -12.0, 12.0, std::nan ("")), 0);
}

TEST (KnobSkins, aNullStripDrawsNothing)
{
    struct NullSkin : CustomLookAndFeelC
    {
        // knobStrip is reset to a null image, and drawing must then leave the pixel fully
        // transparent.
        NullSkin() { knobStrip = {}; }
    } skin;
    juce::Slider slider;
    juce::Image image (juce::Image::ARGB, 20, 20, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    skin.drawRotarySlider (g, 0, 0, 20, 20, 0.0f, 0.0f, 1.0f, slider);
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}
