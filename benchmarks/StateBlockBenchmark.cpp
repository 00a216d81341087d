// Loading state blocks: a real one, and the costliest blocks the limits let
// through, which must all load in well under 50 ms on the message thread.
#include "processor/PluginProcessor.h"
#include "processor/StateBlockValidator.h"

#include <benchmark/benchmark.h>

namespace
{
// Serialises the tree with ValueTree::writeToStream and returns the bytes written as one block.
juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}

/** A root with `numChildren` children of `numProperties` distinct property names each. */
juce::MemoryBlock wideTree (int numChildren, int numProperties)
{
    juce::ValueTree root ("SCORVANE");
    int name = 0;
    for (int i = 0; i < numChildren; ++i)
    {
        juce::ValueTree child ("NODE");
        for (int p = 0; p < numProperties; ++p)
            child.setProperty ("name" + juce::String (name++), p, nullptr);
        root.appendChild (child, nullptr);
    }
    return blockOf (root);
}

// Maps the benchmark argument to a block: 0 is the processor's own saved state, 1 to 3 are built
// trees, and any other kind falls through to the longest-text block.
juce::MemoryBlock blockFor (int kind, ZorudadadAudioProcessor& processor)
{
    using Limits = StateBlockLimits;
    switch (kind)
    {
        case 0:
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
            return saved;
        }
        case 1: return wideTree (1, Limits::maximumProperties - 48); // every name on one node
        // A root holding maximumNodes - 25 empty children.
        case 2: return wideTree (Limits::maximumNodes - 25, 0);
        case 3:
        {
            juce::Array<juce::var> values;
            // The resized array is filled with default-constructed vars.
            values.resize (Limits::maximumValues - 2 * 48 - 1);
            return blockOf (juce::ValueTree ("SCORVANE", { { "list", values } }));
        }
        default:
            // A single string property of maximumBytes - 2000 repeated "x" characters.
            return blockOf (juce::ValueTree ("SCORVANE", { { "text", juce::String::repeatedString ("x", (int) Limits::maximumBytes - 2000) } }));
    }
}

// Indexed by the benchmark argument, so the order must match blockFor's cases.
const char* const kindNames[] = { "saved state", "most names on one node", "most nodes", "most array values", "longest text" };

void loadStateBlock (benchmark::State& state)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    const auto block = blockFor ((int) state.range (0), *processor);
    state.SetLabel (kindNames[state.range (0)]);

    for (auto _ : state)
    {
        // ValueTree equality tests whether both refer to the same shared tree, so a load counts as
        // refused only when it leaves the very same tree in place, not when the contents happen to
        // match.
        const auto before = processor->parameterTree->state;
        processor->setStateInformation (block.getData(), (int) block.getSize());
        if (processor->parameterTree->state == before)
            state.SkipWithError ("the block was refused");
    }
    // Reports the block size next to the timing.
    state.counters["bytes"] = (double) block.getSize();
}
} // namespace

// Runs kinds 0 to 4 and reports times in milliseconds.
BENCHMARK (loadStateBlock)->DenseRange (0, 4)->Unit (benchmark::kMillisecond);
