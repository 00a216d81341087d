/*
 * Random serialized state trees are fed through StateRoundTrip::faultFor, first whole and then
 * with a few bytes overwritten, and every file of the fuzz corpus directory gets the same
 * treatment. RandomStateTree draws all its choices from one mt19937 seeded per tree, so a failing
 * seed rebuilds the same tree. blockOf writes a tree in the binary ValueTree stream form, which
 * faultFor also reads back with readFromData when it reports a mismatch. faultFor returns an empty
 * string both for a refused block and for a clean round trip, so the tests fail only on accepted
 * blocks that do not survive.
 */
#include "StateRoundTrip.h"

#include "processor/ParameterIDs.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
/** Random state trees: the node types, property names and "id" values a real
    state uses, mixed with others, and values of every type the stream format
    has, ordinary and extreme. */
class RandomStateTree
{
public:
    explicit RandomStateTree (std::uint32_t seed) : random (seed) {}

    juce::ValueTree make()
    {
        // "SCORVANE" is listed twice, so about two roots in three get that type and the rest get
        // "OTHER". Depth 0 lets the root carry two levels of EXTRA children.
        auto root = node (pick ({ "SCORVANE", "SCORVANE", "OTHER" }), 0);
        // Zero to 29 parameter children; with zero, the root holds only its own properties and
        // EXTRA nodes.
        const auto numParameters = below (30);
        for (int i = 0; i < numParameters; ++i)
        {
            juce::ValueTree parameter (pick ({ "PARAM", "PARAM", "PARAM", "NODE" }));
            // below (10) > 0 holds nine times in ten, so about one child in ten lacks an id and,
            // independently, about one in ten lacks a value.
            if (below (10) > 0)
                parameter.setProperty ("id", parameterId(), nullptr);
            if (below (10) > 0)
                parameter.setProperty ("value", value (0), nullptr);
            root.appendChild (parameter, nullptr);
        }
        return root;
    }

private:
    // Inclusive range 0 to n - 1, so n must be at least 1; below (1) is always 0.
    int below (int n) { return std::uniform_int_distribution<int> (0, n - 1) (random); }

    const char* pick (std::initializer_list<const char*> choices)
    {
        // Uniform over the listed entries, so repeating an entry weights the choice.
        return *(choices.begin() + below ((int) choices.size()));
    }

    juce::String parameterId()
    {
        static const char* const ids[] = { ParameterIDs::drive,      ParameterIDs::outputTrim, ParameterIDs::dryMix,
                                           ParameterIDs::loFi,       ParameterIDs::types[0],   ParameterIDs::types[5],
                                           ParameterIDs::power,      ParameterIDs::midBellGain, "unknownKnob" };
        return ids[below ((int) std::size (ids))];
    }

    juce::var value (int depth)
    {
        // At depth 0 or 1 there are nine cases, and the ninth is the array default; at depth 2
        // there are only eight. value (0) can therefore nest arrays at most two deep.
        switch (below (depth < 2 ? 9 : 8))
        {
            case 0: return std::uniform_real_distribution<double> (-2.0, 20000.0) (random);
            case 1: return pick ({ "0.5", "1.25", "abc", "-1e30", "1e300", "", "\xc3\xa9t\xc3\xa9" });
            case 2: return below (2) == 0;
            case 3: return std::uniform_int_distribution<int> (-100, 100) (random);
            // Up to 2^40 in size, beyond the 32-bit range, so the int64 variant is exercised.
            case 4: return (juce::int64) std::uniform_int_distribution<juce::int64> (-(1LL << 40), 1LL << 40) (random);
            case 5: return extreme();
            case 6: return juce::var();
            case 7: return juce::var (juce::MemoryBlock ("bytes", 5));
            default:
            {
                juce::Array<juce::var> elements;
                // Zero to three elements, each one level deeper.
                for (int i = below (4); --i >= 0;)
                    elements.add (value (depth + 1));
                return elements;
            }
        }
    }

    double extreme()
    {
        // Includes values just under and just over the largest float, one around the smallest
        // positive float, and a negative zero next to the positive one.
        const double values[] = { 1.0e-300, -1.0e30, 3.4e38, 3.5e38, 0.0, -0.0, 1.0e-45 };
        return values[below ((int) std::size (values))];
    }

    juce::ValueTree node (const char* type, int depth)
    {
        juce::ValueTree tree (type);
        const char* const names[] = { "Current_Selected_Preset", "Preset_Has_Been_Modified", "gain", "\xc3\xa9" };
        // Zero to two properties; a repeated name overwrites the earlier value.
        for (int i = below (3); --i >= 0;)
            tree.setProperty (names[below ((int) std::size (names))], value (depth), nullptr);
        // EXTRA children at depth 1 get their own children at depth 2, and those stop here.
        if (depth < 2)
            for (int i = below (3); --i >= 0;)
                tree.appendChild (node ("EXTRA", depth + 1), nullptr);
        return tree;
    }

    std::mt19937 random;
};

juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);
    return stream.getMemoryBlock();
}
} // namespace

TEST (StateRoundTrip, everyAcceptedRandomTreeSavesABlockThatReloadsTheSameValues)
{
    // One round trip for all trees, so each block loads over the state the previous one left.
    StateRoundTrip roundTrip;
    // A separate generator, seeded once, so the corruption of each tree depends only on the loop
    // order and is the same on every run.
    std::mt19937 corruption (11);

    for (std::uint32_t seed = 0; seed < 300; ++seed)
    {
        auto block = blockOf (RandomStateTree (seed).make());
        ASSERT_EQ (roundTrip.faultFor (block.getData(), block.getSize()), "") << "tree " << seed;

        // The same tree with a few bytes changed reaches the byte-level checks.
        for (int i = 0; i < 3; ++i)
            block[(size_t) corruption() % block.getSize()] = (char) corruption();
        // Three bytes at corruption () % size, which may hit the same byte twice; a refused result
        // counts as no fault.
        ASSERT_EQ (roundTrip.faultFor (block.getData(), block.getSize()), "") << "corrupted tree " << seed;
    }

    // numAccepted counts both calls per seed, so this is at least 151 acceptances out of 600
    // attempts.
    EXPECT_GT (roundTrip.numAccepted, 150) << "a good share of the random trees are valid states";
}

TEST (StateRoundTrip, everyBlockOfTheFuzzCorpusRoundTrips)
{
    StateRoundTrip roundTrip;
    // Only files directly in the directory are used; the false argument stops recursion.
    const auto corpus = juce::File (SCORVANE_SOURCE_DIR).getChildFile ("tests/fuzz/corpus/StateBlock");
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    // An empty or missing corpus fails here instead of passing with nothing checked.
    ASSERT_FALSE (files.isEmpty()) << corpus.getFullPathName();

    for (const auto& file : files)
    {
        juce::MemoryBlock block;
        ASSERT_TRUE (file.loadFileAsData (block));
        // EXPECT rather than ASSERT, so every file is tried and each failing file name is
        // reported.
        EXPECT_EQ (roundTrip.faultFor (block.getData(), block.getSize()), "") << file.getFileName();
    }
}
