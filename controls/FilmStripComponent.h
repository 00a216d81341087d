#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

/** A passive display: shows one frame of a vertical film strip, chosen from a
    float that the audio thread keeps storing, and repaints on its own timer.

    The owner assigns `filmStripImage` and `numFrames` together (numFrames at
    least 1), starts the timer with `stripRefreshMs`, then shows and adds the
    component. The watched atomic must outlive the component. */
class FilmStripComponent : public juce::Component,
                           public juce::Timer
{
public:
    static constexpr int stripRefreshMs = 33;
    /** The highest frame index ever drawn, whatever the frame count. */
    static constexpr int frameIndexCap = 60;

    FilmStripComponent (std::atomic<float>& value, float opacity);
    ~FilmStripComponent() override;

    void paint (juce::Graphics& g) override;

    /** Repaints only when the watched value has moved to another frame, so
        an idle editor does not redraw the same picture 30 times a second. */
    void timerCallback() override;

    /** Whether the frame the value selects now differs from the one last drawn. */
    bool frameHasChanged() const noexcept;

    std::atomic<float>& valueRef;
    juce::Image filmStripImage;
    size_t numFrames = 1;
    const float imageOpacity;

private:
    int frameToShow() const noexcept;

    static constexpr int noFrameDrawn = -1;
    int lastDrawnFrame = noFrameDrawn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripComponent)
};
