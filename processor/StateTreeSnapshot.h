#pragma once

#include "processor/ParameterChangeCount.h"

#include <juce_data_structures/juce_data_structures.h>

#include <mutex>

/** A copy of the parameter tree's state tree that any thread may take.

    The live tree belongs to the message thread: its listeners (the preset
    box, the parameter tree itself) run on whichever thread changes it, and
    reading it while the message thread changes it is a data race. This copy
    follows it from the message thread, after every change that settles:
    structure, node types and every property, except the values the parameter
    tree writes into its parameter nodes, which a caller takes from the
    parameters themselves. Those reach the live tree later, from a timer, and
    only then is the preset marked modified: each copy therefore says whether
    a parameter changed after it was published. A published copy is never
    changed again, so a reader only needs the lock to pick it up. */
class StateTreeSnapshot : private juce::ValueTree::Listener
{
public:
    /** Follows `liveTree`, the parameter tree's `state`; message thread. The
        identifier names the property the parameter tree keeps each
        parameter's value in; `parameterChanges` counts the changes of those
        values. */
    StateTreeSnapshot (juce::ValueTree& liveTree, const juce::Identifier& parameterValueProperty,
                       const ParameterChangeCount& parameterChanges);
    ~StateTreeSnapshot() override;

    struct Copy
    {
        juce::ValueTree tree;
        bool parametersChangedSince = false; // since the tree settled as it is
    };

    /** A deep copy of the tree as it last settled, that the caller owns; any thread. */
    Copy copy() const;

    /** Keeps the copy as it is while the live tree passes through states that
        no save should see (a restore replaces the tree, then adds the nodes
        it lacks), and takes the new copy when it ends. Message thread. */
    class HeldBack
    {
    public:
        explicit HeldBack (StateTreeSnapshot& snapshotToHold);
        ~HeldBack();

    private:
        StateTreeSnapshot& snapshot;
        JUCE_DECLARE_NON_COPYABLE (HeldBack)
    };

private:
    void publish();
    void publishUnlessHeld();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { publishUnlessHeld(); }
    void valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree&, int) override { publishUnlessHeld(); }
    void valueTreeChildOrderChanged (juce::ValueTree&, int, int) override { publishUnlessHeld(); }
    void valueTreeRedirected (juce::ValueTree&) override { publishUnlessHeld(); }

    juce::ValueTree& live;
    const juce::Identifier valueProperty;
    const ParameterChangeCount& changes;
    int holds = 0;

    mutable std::mutex publishedLock;
    juce::ValueTree published;
    std::uint64_t changesWhenPublished = 0;

    JUCE_DECLARE_NON_COPYABLE (StateTreeSnapshot)
};
