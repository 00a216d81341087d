/*
 * Draws one half of a two-frame image, stretched into a rectangle at the origin.
 */
#include "controls/TwoFrameImage.h"

void drawTwoFrameImage (juce::Graphics& g, const juce::Image& image, bool bottomFrame,
                        int destinationWidth, int destinationHeight)
{
    if (image.isNull())
        return;

    // Integer halving: a 101-pixel-tall image gives 50-pixel frames, and its last row is never
    // drawn.
    const int frameHeight = image.getHeight() / 2;
    g.drawImage (image, 0, 0, destinationWidth, destinationHeight,
                 0, bottomFrame ? frameHeight : 0, image.getWidth(), frameHeight, false);
}
