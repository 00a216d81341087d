#pragma once

#include <juce_graphics/juce_graphics.h>

/** Draws the top (off / up) or bottom (on / down) half of a two-frame image,
    stretched to the destination size at the origin. A null image draws nothing. */
void drawTwoFrameImage (juce::Graphics& g, const juce::Image& image, bool bottomFrame,
                        int destinationWidth, int destinationHeight);
