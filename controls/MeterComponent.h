#pragma once

#include "controls/FilmStripComponent.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One channel's output meter: five lamps drawn from a 27-frame strip that
    follows the channel's meterValue, and a red clip light behind them that is
    shown while either value lies above its threshold. Draws nothing itself;
    both children poll the processor's atomics on their own timers. */
class MeterComponent : public juce::Component,
                       public juce::Timer
{
public:
    static constexpr int clipCheckIntervalMs = 8;
    static constexpr double clipLampThreshold = 6.789582;
    static constexpr float clipLevelThreshold = 6.0f;
    static constexpr size_t levelStripFrames = 27;
    static constexpr int stripRefreshMs = FilmStripComponent::stripRefreshMs;

    explicit MeterComponent (ZorudadadAudioProcessor::Level& level);
    ~MeterComponent() override;

    void resized() override;
    void timerCallback() override;

    /** True while the clip light must be shown for the values stored now. */
    bool isClipping() const noexcept;

    const juce::ImageComponent& getClipLight() const noexcept { return clipLight; }
    const FilmStripComponent& getLevelStrip() const noexcept { return levelStrip; }

private:
    ZorudadadAudioProcessor::Level& levelRef;
    juce::ImageComponent clipLight;
    FilmStripComponent levelStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterComponent)
};
