#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A switch (auto gain, the small on/off keys, power): a toggle button drawn
    wholly from a two-frame image, off above on. Only the toggle state changes the picture.
    The owner assigns buttonImage once, before showing the button. */
class Retrotogglebutton : public juce::ToggleButton
{
public:
    explicit Retrotogglebutton (const juce::String& name);
    ~Retrotogglebutton() override;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    juce::Image buttonImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Retrotogglebutton)
};
