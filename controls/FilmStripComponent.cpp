/*
 * Draws one frame of the strip, chosen by FilmStripFrames::displayFrame from the watched atomic,
 * and records which frame it drew. The timer compares the frame the value now selects with that
 * record and repaints only on a difference. Because the record starts at noFrameDrawn, the first
 * tick always repaints.
 */
#include "controls/FilmStripComponent.h"

#include "controls/FilmStripFrames.h"

FilmStripComponent::FilmStripComponent (std::atomic<float>& value, float opacity)
    : valueRef (value), imageOpacity (opacity)
{
}

FilmStripComponent::~FilmStripComponent() = default;

void FilmStripComponent::paint (juce::Graphics& g)
{
    if (filmStripImage.isNull() || numFrames == 0)
        return;

    const int frame = frameToShow();
    // Integer division: the 6696-pixel meter strip over 27 frames gives 248-pixel frames, with
    // frame k starting at row 248 k.
    const int frameHeight = filmStripImage.getHeight() / static_cast<int> (numFrames);
    // Recorded here rather than in the timer, so only a frame actually painted counts as drawn.
    lastDrawnFrame = frame;

    g.setOpacity (imageOpacity);
    g.drawImage (filmStripImage, 0, 0, getWidth(), getHeight(),
                 0, frame * frameHeight, filmStripImage.getWidth(), frameHeight, false);
}

int FilmStripComponent::frameToShow() const noexcept
{
    return FilmStripFrames::displayFrame (valueRef.load(), static_cast<int> (numFrames), frameIndexCap);
}

bool FilmStripComponent::frameHasChanged() const noexcept
{
    return frameToShow() != lastDrawnFrame;
}

void FilmStripComponent::timerCallback()
{
    if (frameHasChanged())
        repaint();
}
