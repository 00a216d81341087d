#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's own look: the framework's, except that the window's corner
    resizer is drawn as grooves cut into the panel, in the panel's warm tones,
    instead of the framework's grey lines. The editor's children that have no
    skin of their own inherit it and look as the framework draws them. */
class EditorLookAndFeel : public juce::LookAndFeel_V4
{
public:
    EditorLookAndFeel() = default;
    ~EditorLookAndFeel() override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorLookAndFeel)
};
