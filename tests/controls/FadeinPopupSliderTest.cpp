/*
 * Tests the knob with its value bubble inside a nested, scalable component tree like the editor's.
 * Synthetic mouse events are fed straight into the knob. The bubble is expected to appear, in the
 * top-level component, on entry, and to leave that component on exit or when the knob is
 * destroyed. Running the message loop lets the fade advance between checks.
 */
#include "controls/FadeinPopupSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A synthetic event at (5, 5) in the component's own coordinates from the main mouse source, with
// no clicks. Only entry and exit are fed with it.
juce::MouseEvent pointerEvent (juce::Component& component)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                             juce::Time::getCurrentTime(), 0, false);
}

// Timers and animations advance only while the message loop runs.
void runMessageLoop (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

/** A window-like top-level component, scaled like the editor, with a knob inside a nested panel. */
struct Editor
{
    // The top matches the 926 × 1200 design size. The knob at (200, 150) in the panel at (100,
    // 100) stands at (300, 250) in top-level coordinates.
    Editor()
    {
        top.setSize (926, 1200);
        panel.setBounds (100, 100, 600, 600);
        top.addAndMakeVisible (panel);
        knob = std::make_unique<FadeinPopupSlider>();
        knob->setBounds (200, 150, 130, 130);
        panel.addAndMakeVisible (*knob);
    }

    const FadeinPopupSlider::NumberPopup& bubble() const { return knob->getNumberPopup(); }

    juce::Component top, panel;
    std::unique_ptr<FadeinPopupSlider> knob;
};
} // namespace

// The constructor's style and text-box arguments are overridden.
TEST (FadeinPopupSlider, isAlwaysAVerticalDragKnobWithoutTextBox)
{
    FadeinPopupSlider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (slider.getNumberPopup().isVisible());
    EXPECT_EQ (slider.getNumberPopup().getParentComponent(), nullptr);
}

TEST (FadeinPopupSlider, bubbleStandsLeftOfTheKnobInTheTopLevelComponent)
{
    Editor editor;
    editor.knob->mouseEnter (pointerEvent (*editor.knob));

    const auto& bubble = editor.bubble();
    EXPECT_EQ (bubble.getParentComponent(), &editor.top);
    EXPECT_EQ (editor.top.getIndexOfChildComponent (&bubble), editor.top.getNumChildComponents() - 1);
    EXPECT_TRUE (bubble.isVisible());
    // Knob in top-level coordinates: (300, 250), 130 high, so its centre is at y 315.
    EXPECT_EQ (bubble.getBounds(), juce::Rectangle<int> (300 - 94, 315 - 27, 99, 55));

    // Scaled like the editor: the bubble follows the knob's position but keeps its own size.
    editor.knob->mouseExit (pointerEvent (*editor.knob));
    // At half scale the knob's left edge lands at (100 + 200) × 0.5 = 150 in top-level
    // coordinates.
    editor.panel.setTransform (juce::AffineTransform::scale (0.5f));
    editor.knob->mouseEnter (pointerEvent (*editor.knob));
    EXPECT_EQ (bubble.getBounds().getWidth(), 99);
    EXPECT_EQ (bubble.getBounds().getHeight(), 55);
    EXPECT_EQ (bubble.getBounds().getRight() - 5, 150); // the arrow tip (94) at the scaled knob's left edge
}

TEST (FadeinPopupSlider, fadesInOnEntryAndIsHiddenAndRemovedOnExit)
{
    Editor editor;
    const auto& bubble = editor.bubble();

    editor.knob->mouseEnter (pointerEvent (*editor.knob));
    EXPECT_FLOAT_EQ (bubble.getAlpha(), 0.0f);
    // The bubble is expected to start fully transparent with a fade already running on it.
    EXPECT_TRUE (bubble.fadeAnimator.isAnimating (const_cast<FadeinPopupSlider::NumberPopup*> (&bubble)));
    // 350 ms of the message loop; by then the fade is expected to have reached full opacity.
    runMessageLoop (350);
    EXPECT_FLOAT_EQ (bubble.getAlpha(), 1.0f);

    // A second entry while fully shown starts no new fade.
    editor.knob->mouseEnter (pointerEvent (*editor.knob));
    EXPECT_FLOAT_EQ (bubble.getAlpha(), 1.0f);
    // With no argument, isAnimating is expected to find nothing animating at all.
    EXPECT_FALSE (bubble.fadeAnimator.isAnimating());

    editor.knob->mouseExit (pointerEvent (*editor.knob));
    EXPECT_FALSE (bubble.isVisible());
    EXPECT_EQ (bubble.getParentComponent(), nullptr);

    // Re-entering fades in from zero again.
    editor.knob->mouseEnter (pointerEvent (*editor.knob));
    EXPECT_TRUE (bubble.isVisible());
    EXPECT_EQ (bubble.getParentComponent(), &editor.top);
    EXPECT_FLOAT_EQ (bubble.getAlpha(), 0.0f);
}

TEST (FadeinPopupSlider, showsTheParameterTextWithTheSuffix)
{
    juce::AudioParameterFloat gain ("LFKnob", "Low", juce::NormalisableRange<float> (-15.0f, 15.0f, 0.001f), 0.0f);
    FadeinPopupSlider knob;
    knob.setTextValueSuffix (" dB");
    juce::SliderParameterAttachment attachment (gain, knob, nullptr);

    // The attachment sets the knob to the parameter's default of 0. The text is expected with
    // three decimals and the suffix.
    EXPECT_EQ (knob.getNumberPopup().getValueText(), "0.000 dB");
    knob.setValue (-15.0);
    EXPECT_EQ (knob.getNumberPopup().getValueText(), "-15.000 dB");
}

TEST (FadeinPopupSlider, bubbleLeavesWithTheKnob)
{
    Editor editor;
    editor.knob->mouseEnter (pointerEvent (*editor.knob));
    const int childrenWhileShown = editor.top.getNumChildComponents();
    editor.knob.reset();
    // Destroying the knob takes its bubble out of the top-level component, so the child count
    // drops by one.
    EXPECT_EQ (editor.top.getNumChildComponents(), childrenWhileShown - 1);
}
