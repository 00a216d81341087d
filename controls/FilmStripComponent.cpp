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

    const auto frames = static_cast<int> (numFrames);
    const int frame = FilmStripFrames::displayFrame (valueRef.load(), frames, frameIndexCap);
    const int frameHeight = filmStripImage.getHeight() / frames;

    g.setOpacity (imageOpacity);
    g.drawImage (filmStripImage, 0, 0, getWidth(), getHeight(),
                 0, frame * frameHeight, filmStripImage.getWidth(), frameHeight, false);
}

void FilmStripComponent::timerCallback()
{
    repaint();
}
