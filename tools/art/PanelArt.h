#pragma once

#include <juce_graphics/juce_graphics.h>

/** The 926 x 1200 background: the panel, its wells and bezels, and the label
    of every control, laid out around the controls' design rectangles. */
namespace PanelArt
{
juce::Image background();
}
