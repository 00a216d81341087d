#include "processor/StateTreeSnapshot.h"

StateTreeSnapshot::StateTreeSnapshot (juce::ValueTree& liveTree, const juce::Identifier& parameterValueProperty)
    : live (liveTree), valueProperty (parameterValueProperty)
{
    publish();
    live.addListener (this);
}

StateTreeSnapshot::~StateTreeSnapshot()
{
    live.removeListener (this);
}

juce::ValueTree StateTreeSnapshot::copy() const
{
    juce::ValueTree current;
    {
        const std::lock_guard<std::mutex> lock (publishedLock);
        current = published;
    }
    return current.createCopy();
}

void StateTreeSnapshot::publish()
{
    auto fresh = live.createCopy();
    {
        const std::lock_guard<std::mutex> lock (publishedLock);
        std::swap (published, fresh);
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
