/*
 * Gives the knob a value bubble that is parented to the top-level component only while the pointer
 * is over the knob. NumberPopup listens to its owning slider, repaints on every value change and
 * draws the slider's own text for the current value. The popup is a member built after the Slider
 * base, so it registers on a fully constructed slider, and it is destroyed first, unregistering
 * while the slider still exists.
 */
#include "controls/FadeinPopupSlider.h"

using NumberPopup = FadeinPopupSlider::NumberPopup;

// The owner reference must outlive the popup; this holds because the popup is a member of that
// slider.
NumberPopup::NumberPopup (juce::Slider& owner) : fadeAnimator(), ownerSlider (owner)
{
    setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (backgroundArgb));
    setColour (juce::BubbleComponent::outlineColourId, juce::Colours::white);
    setAllowedPlacement (juce::BubbleComponent::left);
    ownerSlider.addListener (this);
}

NumberPopup::~NumberPopup()
{
    ownerSlider.removeListener (this);
}

void NumberPopup::getContentSize (int& width, int& height)
{
    width = contentWidth;
    height = contentHeight;
}

void NumberPopup::paintContent (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colours::whitesmoke);
    g.drawFittedText (getValueText(), 0, 0, width, height, juce::Justification::centred, 1);
}

juce::String NumberPopup::getValueText() const
{
    return ownerSlider.getTextFromValue (ownerSlider.getValue());
}

void NumberPopup::sliderValueChanged (juce::Slider*)
{
    repaint();
}

// Both parameters are discarded in favour of a fixed rotary style with no text box.
FadeinPopupSlider::FadeinPopupSlider (juce::Slider::SliderStyle, juce::Slider::TextEntryBoxPosition)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox),
      numberPopup (*this)
{
}

FadeinPopupSlider::~FadeinPopupSlider() = default;

void FadeinPopupSlider::mouseEnter (const juce::MouseEvent&)
{
    // The base slider's hover popup is deliberately not shown: the bubble replaces it.
    auto* topLevel = getTopLevelComponent();
    // addChildComponent leaves the bubble hidden; the fade-in makes it visible, and index -1 puts
    // it above every sibling.
    topLevel->addChildComponent (numberPopup, -1);
    // The bubble is placed relative to this knob, distanceFromKnob away, with an arrow of
    // arrowLength.
    numberPopup.setPosition (this, NumberPopup::distanceFromKnob, NumberPopup::arrowLength);
    numberPopup.fadeAnimator.fadeIn (&numberPopup, NumberPopup::fadeMs);
}

void FadeinPopupSlider::mouseExit (const juce::MouseEvent&)
{
    numberPopup.fadeAnimator.fadeOut (&numberPopup, NumberPopup::fadeMs);
    // The null check covers an exit without a matching enter; otherwise the bubble is removed
    // right after the fade-out starts.
    if (auto* parent = numberPopup.getParentComponent())
        parent->removeChildComponent (&numberPopup);
}
