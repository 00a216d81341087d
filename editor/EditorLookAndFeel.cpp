#include "editor/EditorLookAndFeel.h"

EditorLookAndFeel::~EditorLookAndFeel() = default;

void EditorLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool, bool)
{
    // The panel's light comes from the upper left, so each groove is a dark
    // cut with a lit lower lip, like the engraving around the controls.
    const juce::Colour cut = juce::Colours::black.withAlpha (0.5f);
    const juce::Colour lip = juce::Colour (0xffd9d0bd).withAlpha (0.4f); // the panel's engraving colour
    const auto width = (float) w, height = (float) h;
    const auto size = (float) juce::jmin (w, h);

    for (const auto fraction : { 0.28f, 0.55f, 0.82f })
    {
        const auto reach = size * fraction;
        const juce::Line<float> groove { width - reach, height, width, height - reach };
        g.setColour (cut);
        g.drawLine (groove, 1.2f);
        g.setColour (lip);
        g.drawLine (juce::Line<float> (groove.getStart().translated (0.8f, 0.8f), groove.getEnd().translated (0.8f, 0.8f)), 1.0f);
    }
}
