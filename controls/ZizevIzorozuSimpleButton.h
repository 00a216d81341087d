#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A preset-bar push button drawn from a two-frame image, up above down. It
    paints only the top half of its bounds; the bottom half stays transparent
    but still takes clicks. The owner assigns buttonImage once. */
class ZizevIzorozuSimpleButton : public juce::Button
{
public:
    explicit ZizevIzorozuSimpleButton (const juce::String& name);
    ~ZizevIzorozuSimpleButton() override;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    juce::Image buttonImage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZizevIzorozuSimpleButton)
};
