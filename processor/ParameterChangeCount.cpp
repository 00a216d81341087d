/*
 * Counts real value changes across all ranged parameters of the tree. Each watcher starts from the
 * parameter's current raw value and bumps the one shared counter only when a notification brings a
 * different value. The destructor removes each listener under the ID it was added with, before the
 * vector frees the watchers.
 */
#include "processor/ParameterChangeCount.h"

/** One parameter's last value: the framework tells its listeners of the
    first value set even when it is the value the parameter already had. */
class ParameterChangeCount::ParameterWatcher : public juce::AudioProcessorValueTreeState::Listener
{
public:
    ParameterWatcher (const juce::String& id, float currentValue, std::atomic<std::uint64_t>& changeCount)
        : parameterID (id), lastValue (currentValue), changes (changeCount)
    {
    }

    void parameterChanged (const juce::String&, float newValue) override
    {
        // One exchange both stores and compares, so the same value arriving twice (0.5 then 0.5)
        // counts once; the release increment pairs with the acquire load in current().
        if (lastValue.exchange (newValue, std::memory_order_relaxed) != newValue)
            changes.fetch_add (1, std::memory_order_release);
    }

    const juce::String parameterID;

private:
    std::atomic<float> lastValue;
    std::atomic<std::uint64_t>& changes;
};

ParameterChangeCount::ParameterChangeCount (juce::AudioProcessorValueTreeState& tree) : parameterTree (tree)
{
    for (auto* parameter : tree.processor.getParameters())
    {
        // Only ranged parameters carry the paramID the tree listens by; any other kind is skipped.
        if (const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& id = ranged->paramID;
            watchers.push_back (std::make_unique<ParameterWatcher> (id, tree.getRawParameterValue (id)->load(), changes));
            tree.addParameterListener (id, watchers.back().get());
        }
    }
}

ParameterChangeCount::~ParameterChangeCount()
{
    for (const auto& watcher : watchers)
        parameterTree.removeParameterListener (watcher->parameterID, watcher.get());
}
