#pragma once

#include <juce_graphics/juce_graphics.h>

/** The X display's whole screen as the X server holds it, read through the
    `xwd` tool (DISPLAY must name a running server). A null image when the
    capture fails. */
juce::Image grabScreen();
