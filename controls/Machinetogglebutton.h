#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A Type key: a toggle button drawn wholly from a two-frame image, off above on.
    Hover and press do not change the picture; only the toggle state does.
    The owner assigns buttonImage once, before showing the button. */
class Machinetogglebutton : public juce::ToggleButton
{
public:
    explicit Machinetogglebutton (const juce::String& name);
    ~Machinetogglebutton() override;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    juce::Image buttonImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Machinetogglebutton)
};
