#include "processor/StateTreeSnapshot.h"

StateTreeSnapshot::StateTreeSnapshot (juce::ValueTree& liveTree, const juce::Identifier& parameterValueProperty,
                                      const ParameterChangeCount& parameterChanges)
    : live (liveTree), valueProperty (parameterValueProperty), changes (parameterChanges)
{
    publish();
    live.addListener (this);
}

StateTreeSnapshot::~StateTreeSnapshot()
{
    live.removeListener (this);
}

StateTreeSnapshot::Copy StateTreeSnapshot::copy() const
{
    juce::ValueTree current;
    std::uint64_t changesWhenCurrent = 0;
    {
        const std::lock_guard<std::mutex> lock (publishedLock);
        current = published;
        changesWhenCurrent = changesWhenPublished;
    }
    return { current.createCopy(), changes.current() != changesWhenCurrent };
}

void StateTreeSnapshot::publish()
{
    // Counted before the copy is made: a change counted meanwhile is taken as
    // one after it, which at worst marks a save that needed no mark.
    const auto changesNow = changes.current();
    auto fresh = live.createCopy();
    {
        const std::lock_guard<std::mutex> lock (publishedLock);
        std::swap (published, fresh);
        changesWhenPublished = changesNow;
    }
    // The copy it replaced goes here, outside the lock (or with its last reader).
}

void StateTreeSnapshot::publishUnlessHeld()
{
    if (holds == 0)
        publish();
}

void StateTreeSnapshot::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The parameter tree writes changed values into its parameter nodes from
    // a timer, up to fifty times a second; a caller of copy() takes every
    // parameter's value from the parameter itself.
    if (property == valueProperty && tree.getParent() == live)
        return;

    publishUnlessHeld();
}

StateTreeSnapshot::HeldBack::HeldBack (StateTreeSnapshot& snapshotToHold) : snapshot (snapshotToHold)
{
    ++snapshot.holds;
}

StateTreeSnapshot::HeldBack::~HeldBack()
{
    if (--snapshot.holds == 0)
        snapshot.publish();
}
