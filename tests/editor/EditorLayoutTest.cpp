/*
 * Checks the editor's layout, stacking order, knob setup and hit testing. The editor's size comes
 * from the sizeRatio stored in the settings file before opening: a ratio of 0.5 gives 463 by 600
 * and 1.0 gives 926 by 1200. Every child keeps its design rectangle as its bounds and carries a
 * scale transform of width / 926, so its on-screen rectangle is the design rectangle scaled.
 * expectedPlacements lists each child's name, accessor and design rectangle in stacking order, and
 * serves the placement, stacking and knob-visibility tests.
 */
#include "EditorFixture.h"

#include <map>

namespace
{
using Editor = ZorudadadAudioProcessorEditor;

// The accessor takes an editor, so the table can be built before any editor exists and reused for
// every editor a test opens.
struct ExpectedPlacement
{
    const char* member;
    juce::Component& (*child) (Editor&);
    juce::Rectangle<int> designBounds;
};

// CHILD is for children held by value and SLIDER for sliders held through a pointer, which are
// dereferenced. Each expands to the member name as a string plus the accessor lambda, filling the
// first two fields; both macros are undefined after the table.
#define CHILD(member) #member, [] (Editor& e) -> juce::Component& { return e.member; }
#define SLIDER(member) #member, [] (Editor& e) -> juce::Component& { return *e.member; }

// The design rectangles, in the order the children are stacked (bottom first).
const ExpectedPlacement expectedPlacements[] {
    { SLIDER (driveSlider), { 114, 533, 465, 102 } },
    { SLIDER (outpSlider), { 712, 542, 99, 84 } },
    { SLIDER (reduxSlider), { 540, 703, 129, 135 } },
    { SLIDER (SdriveSlider), { 412, 703, 129, 135 } },
    { SLIDER (drymixSlider), { 662, 703, 129, 135 } },
    { SLIDER (LFSlider), { 384, 910, 130, 130 } },
    { SLIDER (MFSlider), { 535, 910, 130, 130 } },
    { SLIDER (HFSlider), { 685, 910, 130, 130 } },
    { SLIDER (LFFreqSlider), { 1308, 1108, 226, 245 } },
    { SLIDER (HFFreqSlider), { 1308, 427, 226, 245 } },
    { SLIDER (intrimSlider), { 770, 38, 50, 50 } },
    { SLIDER (outtrimSlider), { 840, 38, 50, 50 } },
    { SLIDER (lpSlider), { 1185, 21, 75, 75 } },
    { SLIDER (hpSlider), { 1099, 21, 75, 75 } },
    { CHILD (indicatorStrip), { 184, 408, 231, 50 } },
    { CHILD (presetBox), { 184, 1, 350, 120 } },
    { CHILD (leftMeter), { 634, 238, 73, 248 } },
    { CHILD (rightMeter), { 716, 238, 73, 248 } },
    { CHILD (saveButton), { 610, 30, 66, 133 } },
    { CHILD (deleteButton), { 667, 30, 66, 133 } },
    { CHILD (previousPresetButton), { 526, 32, 60, 120 } },
    { CHILD (nextPresetButton), { 559, 32, 60, 120 } },
    { CHILD (AGButton), { 611, 534, 101, 105 } },
    { CHILD (smButton), { 417, 682, 33, 35 } },
    { CHILD (sm2Button), { 543, 682, 33, 35 } },
    { CHILD (powerButton), { 9, 40, 88, 42 } },
    { CHILD (typeAPicture), { 164, 255, 432, 224 } },
    { CHILD (typeBPicture), { 164, 255, 432, 224 } },
    { CHILD (typeCPicture), { 164, 255, 432, 224 } },
    { CHILD (typeDPicture), { 164, 255, 432, 224 } },
    { CHILD (typeEPicture), { 164, 255, 432, 224 } },
    { CHILD (typeFPicture), { 164, 255, 432, 224 } },
    { CHILD (typeGPicture), { 164, 255, 432, 224 } },
    { CHILD (typeHPicture), { 164, 255, 432, 224 } },
    { CHILD (typeAButton), { 105, 666, 129, 106 } },
    { CHILD (typeBButton), { 230, 666, 129, 106 } },
    { CHILD (typeCButton), { 105, 765, 129, 106 } },
    { CHILD (typeDButton), { 230, 765, 129, 106 } },
    { CHILD (typeEButton), { 105, 864, 129, 106 } },
    { CHILD (typeFButton), { 230, 864, 129, 106 } },
    { CHILD (typeGButton), { 105, 962, 129, 106 } },
    { CHILD (typeHButton), { 230, 962, 129, 106 } },
};

#undef CHILD
#undef SLIDER

// Maps a child's bounds through its transform to get where it appears in the editor.
juce::Rectangle<float> onScreen (juce::Component& child)
{
    return child.getBounds().toFloat().transformedBy (child.getTransform());
}

// Compares within 0.001, since scaled rectangles have fractional edges such as 266.5.
void expectSameRectangle (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
{
    constexpr float tolerance = 1.0e-3f;
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << actual.toString();
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << actual.toString();
}
} // namespace

class EditorLayout : public EditorFixture
{
};

TEST_F (EditorLayout, placesEveryChildAtItsDesignRectangleScaledByTheWindowWidth)
{
    struct Case { const char* storedRatio; int width, height; };
    // The third ratio is about 700 / 926; it gives a width of 700 and a height of 907, keeping the
    // 926 by 1200 proportions.
    const Case cases[] { { "0.5", 463, 600 }, { "1.0", 926, 1200 }, { "0.7559395432472229", 700, 907 } };

    for (const auto& sizeCase : cases)
    {
        SCOPED_TRACE (sizeCase.storedRatio);
        storeRatioText (sizeCase.storedRatio);
        auto& editor = openEditor();

        ASSERT_EQ (editor.getWidth(), sizeCase.width);
        ASSERT_EQ (editor.getHeight(), sizeCase.height);
        // At width 463 the scale is 0.5, and at 926 it is 1.
        const auto scale = (float) sizeCase.width / 926.0f;

        for (const auto& expected : expectedPlacements)
        {
            SCOPED_TRACE (expected.member);
            auto& child = expected.child (editor);
            // The bounds match the design at every size; only the transform changes with the
            // window.
            EXPECT_EQ (child.getBounds(), expected.designBounds);
            EXPECT_EQ (child.getTransform(), juce::AffineTransform::scale (scale));
            expectSameRectangle (onScreen (child), expected.designBounds.toFloat() * scale);
        }

        // Each case gets a new editor, built after its own ratio was written.
        closeEditor();
    }
}

TEST_F (EditorLayout, putsTheDriveFaderAtItsHalfScaleScreenRectangle)
{
    storeRatioText ("0.5");
    auto& editor = openEditor();

    // Half of 114, 533, 465, 102 gives 57, 266.5, 232.5, 51.
    expectSameRectangle (onScreen (*editor.driveSlider), { 57.0f, 266.5f, 232.5f, 51.0f });
}

TEST_F (EditorLayout, stacksTheChildrenInTheirOrderWithTheCornerResizerOnTop)
{
    auto& editor = openEditor();

    // Maps each child's address to its member name, so the editor's children can be listed by name
    // and any child not in the table is skipped.
    std::map<const juce::Component*, const char*> names;
    for (const auto& expected : expectedPlacements)
        names[&expected.child (editor)] = expected.member;

    std::vector<std::string> stacked;
    for (auto* child : editor.getChildren())
        if (names.count (child) > 0)
            stacked.push_back (names[child]);

    std::vector<std::string> expectedOrder;
    for (const auto& expected : expectedPlacements)
        expectedOrder.push_back (expected.member);

    // getChildren runs back to front, so this checks that the stacking matches the table order.
    EXPECT_EQ (stacked, expectedOrder);

    // The framework's corner resizer is the one other child, always on top.
    auto* topChild = editor.getChildren().getLast();
    EXPECT_NE (dynamic_cast<juce::ResizableCornerComponent*> (topChild), nullptr);
    // An 18 by 18 square in the bottom-right corner of 463 by 600, the size the editor opens at in
    // this test, where no ratio is stored.
    EXPECT_EQ (topChild->getBounds(), juce::Rectangle<int> (463 - 18, 600 - 18, 18, 18));
}

TEST_F (EditorLayout, givesEveryKnobItsSkinSuffixAndParameter)
{
    auto& editor = openEditor();

    struct Case
    {
        const char* member;
        juce::Slider* slider;
        // With no skin of its own, the slider must use the editor's look and feel; with no
        // parameter ID, the slider is unbound and its binding checks are skipped.
        juce::LookAndFeel* skin; // null: none of its own
        const char* suffix;
        const char* parameterID; // null: unbound
    };

    const Case cases[] {
        { "driveSlider", editor.driveSlider.get(), &editor.customLookAndFeelA, "", "driveKnob" },
        { "outpSlider", editor.outpSlider.get(), &editor.customLookAndFeelC, "", "outPKnob" },
        { "SdriveSlider", editor.SdriveSlider.get(), &editor.customLookAndFeelD, "", "SdriveKnob" },
        { "reduxSlider", editor.reduxSlider.get(), &editor.customLookAndFeelD, "", "reduxKnob" },
        { "drymixSlider", editor.drymixSlider.get(), &editor.customLookAndFeelD, " %", "drymixKnob" },
        { "LFSlider", editor.LFSlider.get(), &editor.customLookAndFeelE, " dB", "LFKnob" },
        { "MFSlider", editor.MFSlider.get(), &editor.customLookAndFeelE, " dB", "MFKnob" },
        { "HFSlider", editor.HFSlider.get(), &editor.customLookAndFeelE, " dB", "HFKnob" },
        { "intrimSlider", editor.intrimSlider.get(), &editor.customLookAndFeelBI, " dB", "intrimKnob" },
        { "outtrimSlider", editor.outtrimSlider.get(), &editor.customLookAndFeelBI, " dB", "outtrimKnob" },
        { "LFFreqSlider", editor.LFFreqSlider.get(), nullptr, " Hz", "LFFreqKnob" },
        { "HFFreqSlider", editor.HFFreqSlider.get(), nullptr, " Hz", "HFFreqKnob" },
        { "lpSlider", editor.lpSlider.get(), &editor.customLookAndFeelREV, " Hz", nullptr },
        { "hpSlider", editor.hpSlider.get(), &editor.customLookAndFeelKn, " Hz", nullptr },
    };

    for (const auto& knob : cases)
    {
        SCOPED_TRACE (knob.member);
        auto& slider = *knob.slider;
        EXPECT_TRUE (slider.isVisible());
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ (slider.getTextValueSuffix(), juce::String (knob.suffix));

        if (knob.skin != nullptr)
            EXPECT_EQ (&slider.getLookAndFeel(), knob.skin);
        else // the editor's own, which draws knobs as the framework does
            EXPECT_EQ (&slider.getLookAndFeel(), &editor.getLookAndFeel());

        if (knob.parameterID == nullptr)
            continue;

        // Bound: the knob follows the host, and the host follows the knob.
        auto& bound = parameter (knob.parameterID);
        setFromHost (knob.parameterID, 0.75f);
        // The tolerance is 0.1% of the parameter's real range, so it fits ranges of very different
        // sizes.
        EXPECT_NEAR (slider.getValue(), bound.convertFrom0to1 (0.75f), 1.0e-3 * bound.getNormalisableRange().getRange().getLength());
        // sendNotificationSync makes the change reach the parameter before the next line reads it.
        slider.setValue (bound.convertFrom0to1 (0.25f), juce::sendNotificationSync);
        EXPECT_NEAR (bound.getValue(), 0.25f, 1.0e-3f);
    }

    EXPECT_EQ (editor.driveSlider->getSliderStyle(), juce::Slider::RotaryHorizontalDrag);
    EXPECT_EQ (editor.outpSlider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (editor.drymixSlider->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (editor.driveSlider->getName(), "driveKnob");
    EXPECT_EQ (editor.outpSlider->getName(), "outpKnob");
}

TEST_F (EditorLayout, keepsTheFourHiddenKnobsWhollyRightOfTheWindowAtEverySize)
{
    for (const auto* ratio : { "0.3333333333333333", "0.5", "1.0" })
    {
        storeRatioText (ratio);
        auto& editor = openEditor();

        // At every stored ratio, each of these knobs' scaled left edge is at or past the window's
        // width. For example, HFFreqSlider at ratio 0.5 starts at 1308 x 0.5 = 654, which is
        // beyond 463.
        for (auto* knob : { editor.LFFreqSlider.get(), editor.HFFreqSlider.get(), editor.lpSlider.get(), editor.hpSlider.get() })
            EXPECT_GE (onScreen (*knob).getX(), (float) editor.getWidth()) << ratio;
    }
}

TEST_F (EditorLayout, aClickOnAnyVisiblePartOfAPresetButtonsIconReachesThatButton)
{
    // The preset bar's rectangles overlap (next lies over previous and save,
    // delete over save), so each icon must lie where its own button is on top.
    storeRatioText ("1.0");
    // Ratio 1.0 makes every child's transform the identity, so design coordinates are editor
    // coordinates in the hit tests below.
    auto& editor = openEditor();
    editor.setVisible (true); // as its host shows it: hidden components take no clicks

    for (auto* button : { &editor.saveButton, &editor.deleteButton, &editor.previousPresetButton, &editor.nextPresetButton })
    {
        SCOPED_TRACE (button->getName());
        const auto& image = button->buttonImage;
        // The image stacks two frames, so each frame is half its height.
        const int frameHeight = image.getHeight() / 2;
        // The frame is painted into the top half of the button's bounds.
        const auto xScale = (float) button->getWidth() / (float) image.getWidth();
        // The frame fills half the button's height, using integer halving, so rows are scaled onto
        // that half; a save button 133 high gives 66 rows.
        const auto yScale = (float) (button->getHeight() / 2) / (float) frameHeight;

        int visible = 0, reachingAnother = 0;
        for (int frame = 0; frame < 2; ++frame)
            for (int y = 0; y < frameHeight; ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    // Pixels with alpha below 64 count as invisible and are not hit-tested.
                    if (image.getPixelAt (x, frame * frameHeight + y).getAlpha() < 64)
                        continue;
                    ++visible;
                    // Takes the pixel's centre, scales it into the button and offsets it by the
                    // button's position, giving a point in editor coordinates.
                    const auto inEditor = button->getPosition()
                                        + juce::Point<float> (((float) x + 0.5f) * xScale, ((float) y + 0.5f) * yScale).toInt();
                    if (editor.getComponentAt (inEditor) != button)
                        ++reachingAnother;
                }

        // Requiring more than 100 visible pixels keeps an empty or transparent image from passing
        // trivially; reachingAnother counts the visible pixels whose point lands on some other
        // child or on none.
        EXPECT_GT (visible, 100);
        EXPECT_EQ (reachingAnother, 0);
    }
}
