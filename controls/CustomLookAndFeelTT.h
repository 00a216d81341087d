#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The tooltip window's skin: a dark, slightly transparent box with a faint
    rounded outline and white text, standing 50 pixels left of and 50 below
    the pointer. Tips measuring 255 pixels or more are laid out wrapped at 255. */
class CustomLookAndFeelTT : public juce::LookAndFeel_V2
{
public:
    static constexpr float measureFontHeight = 20.0f;
    static constexpr float drawFontHeight = 25.0f;
    static constexpr int wrapWidth = 255;
    static constexpr int maxWrappedTextHeight = 180;
    static constexpr int margin = 20;
    static constexpr int pointerOffset = 50;

    CustomLookAndFeelTT();
    ~CustomLookAndFeelTT() override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomLookAndFeelTT)
};
