#include "controls/MeterComponent.h"

#include "controls/EmbeddedImages.h"

MeterComponent::MeterComponent (ZorudadadAudioProcessor::Level& level)
    : levelRef (level),
      clipLight (juce::String()),
      levelStrip (level.meterValue, 1.0f)
{
    clipLight.setImage (EmbeddedImages::clipLight());
    clipLight.setVisible (true);
    addChildComponent (clipLight);

    levelStrip.filmStripImage = EmbeddedImages::meterLampStrip();
    levelStrip.numFrames = levelStripFrames;
    levelStrip.startTimer (stripRefreshMs);
    levelStrip.setVisible (true);
    addChildComponent (levelStrip);

    startTimer (clipCheckIntervalMs);
}

MeterComponent::~MeterComponent() = default;

void MeterComponent::resized()
{
    // The light keeps the meter's size but sits 2 right and 50 down, so the
    // 4 x 2 image, scaled to fit, lies behind the second lamp from the bottom.
    clipLight.setBounds (2, 50, getWidth(), getHeight());
    levelStrip.setBounds (0, 0, getWidth(), getHeight());
}

bool MeterComponent::isClipping() const noexcept
{
    if (static_cast<double> (levelRef.lampValue.load()) > clipLampThreshold)
        return true;
    return levelRef.meterValue.load() > clipLevelThreshold;
}

void MeterComponent::timerCallback()
{
    clipLight.setVisible (isClipping());
}
