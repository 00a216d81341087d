#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A rotary knob (vertical drag, no text box) that shows its value text in a
    bubble to its left while the pointer is over it. The bubble fades in over
    200 ms on entry and out on exit, and redraws on every value change. While
    shown it is a child of the knob's top-level component, in that
    component's unscaled pixels. */
class FadeinPopupSlider : public juce::Slider
{
public:
    /** The bubble: a 69 x 25 text box, 15 pixels from the bubble's edge and
        from the knob, with a 10-pixel arrow pointing right at the knob. */
    class NumberPopup : public juce::BubbleComponent,
                        public juce::Slider::Listener
    {
    public:
        static constexpr int contentWidth = 69;
        static constexpr int contentHeight = 25;
        static constexpr int distanceFromKnob = 15;
        static constexpr int arrowLength = 10;
        static constexpr int fadeMs = 200;
        static constexpr juce::uint32 backgroundArgb = 0xff4b473d;

        explicit NumberPopup (juce::Slider& owner);
        ~NumberPopup() override;

        void getContentSize (int& width, int& height) override;
        void paintContent (juce::Graphics& g, int width, int height) override;
        void sliderValueChanged (juce::Slider*) override;

        /** The text shown: the slider's text for its value, suffix included. */
        juce::String getValueText() const;

        juce::ComponentAnimator fadeAnimator;

    private:
        juce::Slider& ownerSlider;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NumberPopup)
    };

    /** Both arguments are ignored: every instance is a RotaryVerticalDrag knob without text box. */
    FadeinPopupSlider (juce::Slider::SliderStyle style = juce::Slider::RotaryVerticalDrag,
                       juce::Slider::TextEntryBoxPosition textBox = juce::Slider::NoTextBox);
    ~FadeinPopupSlider() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

    const NumberPopup& getNumberPopup() const noexcept { return numberPopup; }

private:
    NumberPopup numberPopup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FadeinPopupSlider)
};
