#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

/** Counts the changes of the parameter tree's values as they happen, on
    whichever thread makes them (the host's automation on the audio thread
    included), without locks or allocation. The tree itself learns of a change
    only when its timer writes the value in, so a save made meanwhile on
    another thread asks this whether a value changed after the copy of the
    state it saves. A value set again unchanged is not counted. */
class ParameterChangeCount
{
public:
    /** Listens to every parameter of `tree`, which it must not outlive. */
    explicit ParameterChangeCount (juce::AudioProcessorValueTreeState& tree);
    ~ParameterChangeCount();

    /** Grows by one with each change; any thread. */
    std::uint64_t current() const noexcept { return changes.load (std::memory_order_acquire); }

private:
    class ParameterWatcher;

    juce::AudioProcessorValueTreeState& parameterTree;
    std::atomic<std::uint64_t> changes { 0 };
    std::vector<std::unique_ptr<ParameterWatcher>> watchers;

    JUCE_DECLARE_NON_COPYABLE (ParameterChangeCount)
};
