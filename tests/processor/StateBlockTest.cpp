/*
 * Tests the processor's state block: saving and restoring round trips, saves made on another
 * thread, the preset's modified mark, defaults for parameters a block leaves out, and refusal of
 * damaged or hostile blocks. Blocks are built either from a ValueTree or byte by byte with a
 * MemoryOutputStream in the ValueTree stream layout: type name, property count, each name and var,
 * child count, then the children. Each test gets a fresh processor from the fixture, restores
 * through setStateInformation, and checks results through rawValue, the plain value the parameter
 * tree holds. Size and count limits come from StateBlockLimits.
 */
#include "processor/PluginProcessor.h"
#include "processor/StateBlockValidator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <thread>
#include <utility>

namespace
{
// Returns the parameter's plain value in its own range (for example 1.2 for drive), not the 0 to 1
// form.
float rawValue (ZorudadadAudioProcessor& processor, const char* id)
{
    return processor.parameterTree->getRawParameterValue (id)->load();
}

// setValueNotifyingHost takes a 0 to 1 value, so the plain value is converted first; a value
// outside the range is clamped by that conversion.
void setRawValue (ZorudadadAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameterTree->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** The state block as a host would save it, once the parameter values have
    reached the tree. */
juce::MemoryBlock savedState (ZorudadadAudioProcessor& processor)
{
    processor.parameterTree->copyState(); // flushes the parameter values into the tree
    juce::MemoryBlock block;
    // After the flush above, the block reflects every value set so far, as a host's save would.
    processor.getStateInformation (block);
    return block;
}

void restore (ZorudadadAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

// Runs a writer against a stream that writes straight into the returned block.
juce::MemoryBlock streamOf (const std::function<void (juce::MemoryOutputStream&)>& write)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    write (stream);
    // Flushing trims the block to the bytes actually written; without it the block would still be
    // sized by the stream's growth when it is returned, since the stream's destructor runs only
    // after the return value is formed.
    stream.flush();
    return block;
}

class StateBlock : public testing::Test
{
protected:
    // Each test constructs its own processor, so no test sees another test's parameters or preset
    // properties.
    std::unique_ptr<ZorudadadAudioProcessor> processor = std::make_unique<ZorudadadAudioProcessor>();
};
} // namespace

TEST_F (StateBlock, writingAndReadingBackRestoresEveryParameterAndThePresetProperties)
{
    auto& state = processor->parameterTree->state;
    state.setProperty ("Current_Selected_Preset", "Warm Bus", nullptr);
    state.setProperty ("Preset_Has_Been_Modified", true, nullptr);
    setRawValue (*processor, "driveKnob", 1.2f);
    setRawValue (*processor, "HFFreqKnob", 7000.0f);
    setRawValue (*processor, "typeAbutton", 0.0f);
    setRawValue (*processor, "typeGbutton", 1.0f);
    setRawValue (*processor, "powerButton", 0.0f);
    // The save comes after every change above, so the block must carry the preset name, the
    // modified flag and all five values.
    const auto block = savedState (*processor);

    // Normalised values of every parameter at save time, compared index by index after the
    // restore; this relies on getParameters keeping the same order.
    std::vector<float> savedValues;
    for (auto* parameter : processor->getParameters())
        savedValues.push_back (parameter->getValue());

    // The values and properties are changed before restoring, so the checks below fail unless the
    // restore really writes them back.
    setRawValue (*processor, "driveKnob", 0.3f);
    setRawValue (*processor, "typeGbutton", 0.0f);
    state.setProperty ("Current_Selected_Preset", "Other", nullptr);
    state.setProperty ("Preset_Has_Been_Modified", false, nullptr);

    restore (*processor, block);

    const auto& parameters = processor->getParameters();
    for (int i = 0; i < parameters.size(); ++i)
        EXPECT_EQ (parameters[i]->getValue(), savedValues[(size_t) i]) << i;
    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 1.2f);
    EXPECT_EQ (processor->parameterTree->state["Current_Selected_Preset"].toString(), "Warm Bus");
    EXPECT_TRUE ((bool) processor->parameterTree->state["Preset_Has_Been_Modified"]);
}

TEST_F (StateBlock, aParameterChangedJustBeforeSavingIsInTheSavedBlock)
{
    // Unlike savedState, nothing flushes the parameter values into the tree here, so
    // getStateInformation itself has to pick up the new drive.
    setRawValue (*processor, "driveKnob", 1.3f);
    juce::MemoryBlock block;
    processor->getStateInformation (block); // no time for the tree's timer to run

    setRawValue (*processor, "driveKnob", 0.2f);
    restore (*processor, block);

    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 1.3f);
}

TEST_F (StateBlock, savedFromAnotherThreadItIsTheSameBlockAndNoListenerIsToldThere)
{
    // Hosts may save from a thread of their own while the message thread
    // works with the state tree and its listeners (the preset box).
    struct ThreadRecordingListener : juce::ValueTree::Listener
    {
        // Counts callbacks made on any thread other than the message thread;
        // existsAndIsCurrentThread is also false when no MessageManager exists, so then every
        // callback counts.
        std::atomic<int> callsOffTheMessageThread { 0 };
        void record() { callsOffTheMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1; }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { record(); }
        void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree&) override { record(); }
        void valueTreeRedirected (juce::ValueTree&) override { record(); }
    } listener;
    processor->parameterTree->state.addListener (&listener);

    // Restores a block written from the given tree, so the cases can load trees the processor did
    // not write itself.
    const auto restoreTree = [this] (const juce::ValueTree& tree) {
        restore (*processor, streamOf ([&] (auto& stream) { tree.writeToStream (stream); }));
    };
    juce::ValueTree ownTree ("OTHER"); // a type, a property and a child of its own; one parameter twice
    ownTree.setProperty ("extra", 5, nullptr);
    ownTree.appendChild (juce::ValueTree ("NOTE", { { "text", "kept as it came" } }), nullptr);
    // LFKnob appears twice, first 2.0 and then 3.0, to see that a duplicate id does not make the
    // two saves differ.
    for (const auto& [id, value] : { std::pair { "LFKnob", 2.0 }, { "driveKnob", 1.0 }, { "LFKnob", 3.0 } })
        ownTree.appendChild (juce::ValueTree ("PARAM", { { "id", id }, { "value", value } }), nullptr);

    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    // The cases run in order and build on each other: each change stays in place for the saves of
    // every later case.
    const Case cases[] = {
        { "as constructed", [] {} },
        { "a parameter changed, not yet in the tree", [this] { setRawValue (*processor, "driveKnob", 1.3f); } },
        { "the preset properties changed",
          [this] {
              processor->parameterTree->state.setProperty ("Current_Selected_Preset", "Other", nullptr);
              processor->parameterTree->state.setProperty ("Preset_Has_Been_Modified", true, nullptr);
          } },
        { "a restored tree of its own", [&] { restoreTree (ownTree); } },
        { "a parameter changed after the restore", [this] { setRawValue (*processor, "LFKnob", -4.0f); } },
        { "a tree restored with no parameters", [&] { restoreTree (juce::ValueTree ("EMPTY")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.change();

        juce::MemoryBlock fromAnotherThread, fromTheMessageThread;
        // The thread is joined before the message thread saves, so the two saves never overlap;
        // only their bytes and the listener count are compared.
        std::thread ([&] { processor->getStateInformation (fromAnotherThread); }).join();
        processor->getStateInformation (fromTheMessageThread);

        EXPECT_EQ (fromAnotherThread, fromTheMessageThread);
        // The count is never reset, so a single off-thread callback in any earlier case fails
        // every later case too.
        EXPECT_EQ (listener.callsOffTheMessageThread, 0);
    }

    processor->parameterTree->state.removeListener (&listener);
}

TEST_F (StateBlock, aStateSavedRightAfterAParameterChangeIsMarkedModifiedFromAnyThread)
{
    // No editor is open, and no message is delivered between a change and
    // the saves: the parameter tree has not yet written the new value into
    // its tree.
    const auto isMarked = [] (const juce::MemoryBlock& block)
    {
        // The mark is read back from the root of the saved tree, exactly as a host would reload
        // it.
        return (bool) juce::ValueTree::readFromData (block.getData(), block.getSize())["Preset_Has_Been_Modified"];
    };
    // Saves on both threads, checks the two blocks match, and returns the other thread's block.
    const auto savedOnBothThreads = [this]
    {
        juce::MemoryBlock fromAnotherThread, fromTheMessageThread;
        std::thread ([&] { processor->getStateInformation (fromAnotherThread); }).join();
        processor->getStateInformation (fromTheMessageThread);
        EXPECT_EQ (fromAnotherThread, fromTheMessageThread);
        return fromAnotherThread;
    };

    const auto unchanged = savedOnBothThreads();
    ASSERT_FALSE (isMarked (unchanged));

    // Sets HFKnob to the value it already has, which must not count as a change.
    setRawValue (*processor, "HFKnob", rawValue (*processor, "HFKnob"));
    EXPECT_FALSE (isMarked (savedOnBothThreads())) << "a value set again unchanged is no change";

    setRawValue (*processor, "driveKnob", 1.3f);
    EXPECT_TRUE (isMarked (savedOnBothThreads()));

    // A restored state brings its own mark, whatever values it changes.
    restore (*processor, unchanged);
    // Restoring the unmarked block clears the mark set by the drive change just before it.
    EXPECT_FALSE (isMarked (savedOnBothThreads()));

    setRawValue (*processor, "LFKnob", -4.0f);
    juce::MemoryBlock fromAnotherThread;
    // Here only the other thread saves, with no message-thread save before it, so that thread
    // alone has to see the LFKnob change.
    std::thread ([&] { processor->getStateInformation (fromAnotherThread); }).join();
    EXPECT_TRUE (isMarked (fromAnotherThread)) << "saved from another thread first";

    // Saving the state as a preset clears the mark, and the next change sets it again.
    const auto preset = processor->presetManager->presetFolder.getNonexistentChildFile ("Marked", ".rcp");
    ASSERT_TRUE (processor->presetManager->savePresetInternal (nullptr, preset).wasSaved());
    preset.deleteFile();
    EXPECT_FALSE (isMarked (savedOnBothThreads()));
    setRawValue (*processor, "MFKnob", 3.0f);
    EXPECT_TRUE (isMarked (savedOnBothThreads()));
}

TEST_F (StateBlock, holdsARootOfTypeScorvaneWithOneParamChildPerParameter)
{
    const auto block = savedState (*processor);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());

    EXPECT_EQ (tree.getType().toString(), "SCORVANE");
    // ASSERT stops the test on a wrong count, before the loop checks every child's type and its
    // first two property names.
    ASSERT_EQ (tree.getNumChildren(), 24);
    for (const auto& child : tree)
    {
        EXPECT_EQ (child.getType().toString(), "PARAM");
        EXPECT_EQ (child.getPropertyName (0).toString(), "id");
        EXPECT_EQ (child.getPropertyName (1).toString(), "value");
    }
}

TEST_F (StateBlock, writingIntoABlockThatHoldsDataLeavesOnlyTheNewState)
{
    const auto expected = savedState (*processor);

    // The block starts three times larger than the state and full of 0xab bytes;
    // getStateInformation must replace the contents rather than append, so size and bytes both
    // match.
    juce::MemoryBlock block (expected.getSize() * 3, true);
    block.fillWith (0xab);
    processor->getStateInformation (block);

    EXPECT_EQ (block, expected);
}

TEST_F (StateBlock, aTreeHoldingOnlyTheDriveSetsDriveAndDefaultsEverythingElse)
{
    // Both values are moved off their defaults first, so the checks below prove that loading
    // resets parameters the tree leaves out.
    setRawValue (*processor, "outtrimKnob", 6.0f);
    setRawValue (*processor, "typeCbutton", 1.0f);

    juce::ValueTree tree ("SCORVANE");
    juce::ValueTree drive ("PARAM");
    drive.setProperty ("id", "driveKnob", nullptr);
    drive.setProperty ("value", 1.0, nullptr);
    tree.appendChild (drive, nullptr);
    juce::MemoryOutputStream stream;
    tree.writeToStream (stream);

    processor->setStateInformation (stream.getData(), (int) stream.getDataSize());

    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 1.0f);
    EXPECT_FLOAT_EQ (rawValue (*processor, "outtrimKnob"), 0.0f);
    EXPECT_FLOAT_EQ (rawValue (*processor, "typeCbutton"), 0.0f);
    EXPECT_FLOAT_EQ (rawValue (*processor, "typeAbutton"), 1.0f);
    // Besides setting drive, the load adds a child for every parameter the tree lacked, bringing
    // the count back to 24.
    EXPECT_EQ (processor->parameterTree->state.getNumChildren(), 24);
}

TEST_F (StateBlock, aValidTreeOfAnotherTypeIsAccepted)
{
    setRawValue (*processor, "drymixKnob", 40.0f);
    // A tree holding nothing but a root of another type; it is loaded, and drymix returns from 40
    // to 100, the value this test expects as its default.
    const auto block = streamOf ([] (auto& stream) { juce::ValueTree ("SOMETHING_ELSE").writeToStream (stream); });

    restore (*processor, block);

    EXPECT_EQ (processor->parameterTree->state.getType().toString(), "SOMETHING_ELSE");
    EXPECT_FLOAT_EQ (rawValue (*processor, "drymixKnob"), 100.0f);
}

// Damaged or hostile blocks must leave the current state as it is, quickly and
// without exhausting memory or the stack.
TEST_F (StateBlock, unreadableBlocksChangeNothing)
{
    setRawValue (*processor, "driveKnob", 0.9f);
    // Every case is restored onto this same processor, so each one must leave drive at 0.9 and the
    // root type unchanged.
    const auto good = savedState (*processor);

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    cases.emplace_back ("zero bytes", juce::MemoryBlock());
    cases.emplace_back ("one zero byte", juce::MemoryBlock (1, true));
    // Writes the type, zero properties and a claimed child count of 0x7fffffff, then ends with no
    // children.
    cases.emplace_back ("a child count of two billion", streamOf ([] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (0);
                            s.writeCompressedInt (0x7fffffff);
                        }));
    cases.emplace_back ("a property count of two billion", streamOf ([] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (0x7fffffff);
                        }));
    // One property named blob whose value claims 0x7fffffff bytes, followed by a single type byte
    // and no data.
    cases.emplace_back ("a binary value claiming two gigabytes", streamOf ([] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (1);
                            s.writeString ("blob");
                            s.writeCompressedInt (0x7fffffff);
                            s.writeByte (8);
                        }));
    cases.emplace_back ("an array of two billion values", streamOf ([] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (1);
                            s.writeString ("list");
                            s.writeCompressedInt (6);
                            s.writeByte (7);
                            s.writeCompressedInt (0x7fffffff);
                        }));
    // Each level opens a PARAM with no properties and one child, a hundred thousand times over,
    // and the stream ends before any level closes.
    cases.emplace_back ("children nested a hundred thousand deep", streamOf ([] (auto& s) {
                            for (int depth = 0; depth < 100000; ++depth)
                            {
                                s.writeString ("PARAM");
                                s.writeCompressedInt (0);
                                s.writeCompressedInt (1);
                            }
                        }));
    // Cuts of a valid block: 1 byte, 9 bytes, half of it, and all but its last byte.
    for (size_t length : { (size_t) 1, (size_t) 9, good.getSize() / 2, good.getSize() - 1 })
        cases.emplace_back ("a saved block cut to " + std::to_string (length) + " bytes",
                            juce::MemoryBlock (good.getData(), length));

    // A fixed seed keeps the noise the same on every run; the 20 blocks grow from 64 bytes in
    // steps of 37, up to 767 bytes.
    std::mt19937 random (7);
    for (int i = 0; i < 20; ++i)
    {
        juce::MemoryBlock noise (64 + (size_t) i * 37);
        for (size_t b = 0; b < noise.getSize(); ++b)
            noise[b] = (char) random();
        cases.emplace_back ("random bytes " + std::to_string (i), noise);
    }

    for (const auto& [name, block] : cases)
    {
        restore (*processor, block);
        EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 0.9f) << name;
        EXPECT_EQ (processor->parameterTree->state.getType().toString(), "SCORVANE") << name;
    }

    // A null pointer with a nonzero size must also leave the state untouched.
    processor->setStateInformation (nullptr, 100);
    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 0.9f) << "a null pointer";
}

namespace
{
/** A root holding one "PARAM" child for "driveKnob" whose value is written by
    `writeValue`, plus whatever `writeMore` adds to the root's properties. */
juce::MemoryBlock driveBlock (const std::function<void (juce::MemoryOutputStream&)>& writeValue)
{
    // Written by hand so the value's bytes can be anything, including forms ValueTree::setProperty
    // would not produce.
    return streamOf ([&] (auto& s) {
        s.writeString ("SCORVANE");
        s.writeCompressedInt (0);
        s.writeCompressedInt (1);
        s.writeString ("PARAM");
        // The PARAM child has two properties, id and value, in that order.
        s.writeCompressedInt (2);
        s.writeString ("id");
        juce::var ("driveKnob").writeToStream (s);
        s.writeString ("value");
        writeValue (s);
        // The PARAM's own child count; nothing follows it.
        s.writeCompressedInt (0);
    });
}

/** A root with one property whose name is given as raw bytes. */
juce::MemoryBlock blockWithPropertyName (const char* nameBytes)
{
    return streamOf ([&] (auto& s) {
        s.writeString ("SCORVANE");
        s.writeCompressedInt (1);
        // The name's bytes go into the stream exactly as given, followed by the NUL that ends a
        // string in this layout, so invalid UTF-8 reaches the reader unchanged.
        s.write (nameBytes, std::strlen (nameBytes) + 1);
        juce::var (1.0).writeToStream (s);
        s.writeCompressedInt (0);
    });
}

// A root whose Current_Selected_Preset value is text given as raw bytes, which may be invalid
// UTF-8.
juce::MemoryBlock blockWithTextValue (const char* textBytes)
{
    return streamOf ([&] (auto& s) {
        s.writeString ("SCORVANE");
        s.writeCompressedInt (1);
        s.writeString ("Current_Selected_Preset");
        const auto length = std::strlen (textBytes) + 1;
        // The var size covers the type byte, the text and its NUL: "Warm \xe2\x82" is 7 bytes, so
        // length is 8 and the size written is 9.
        s.writeCompressedInt ((int) length + 1);
        s.writeByte (5);
        s.write (textBytes, length);
        s.writeCompressedInt (0);
    });
}

juce::MemoryBlock blockOf (const juce::ValueTree& tree)
{
    return streamOf ([&] (auto& s) { tree.writeToStream (s); });
}

// Builds a SCORVANE root with the given number of NODE children, each holding integer properties
// p0, p1 and so on.
juce::ValueTree rootWithParameters (int numChildren, int numPropertiesEach)
{
    juce::ValueTree root ("SCORVANE");
    for (int i = 0; i < numChildren; ++i)
    {
        juce::ValueTree child ("NODE");
        for (int p = 0; p < numPropertiesEach; ++p)
            child.setProperty ("p" + juce::String (p), p, nullptr);
        root.appendChild (child, nullptr);
    }
    return root;
}
} // namespace

// Blocks the framework would read, but whose contents break the plug-in or the
// framework, or that cost far more to read than any real state.
TEST_F (StateBlock, hostileBlocksAreRefusedAndChangeNothing)
{
    setRawValue (*processor, "driveKnob", 0.9f);
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto infinity = std::numeric_limits<double>::infinity();

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    cases.emplace_back ("a property name that is not UTF-8 (f0 ff)", blockWithPropertyName ("\xf0\xff"));
    cases.emplace_back ("an overlong 'A' in a name (c1 81)", blockWithPropertyName ("v\xc1\x81lue"));
    cases.emplace_back ("an overlong NUL in a name (c0 80)", blockWithPropertyName ("a\xc0\x80"));
    cases.emplace_back ("a surrogate in a name (ed a0 80)", blockWithPropertyName ("\xed\xa0\x80"));
    cases.emplace_back ("a code point beyond U+10FFFF (f4 90 80 80)", blockWithPropertyName ("\xf4\x90\x80\x80"));
    cases.emplace_back ("a truncated sequence in a text value", blockWithTextValue ("Warm \xe2\x82"));
    cases.emplace_back ("an \"id\" that is a NaN", streamOf ([&] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (0);
                            s.writeCompressedInt (1);
                            s.writeString ("PARAM");
                            s.writeCompressedInt (1);
                            s.writeString ("id");
                            juce::var (nan).writeToStream (s);
                            s.writeCompressedInt (0);
                        }));
    // A PARAM whose id is the integer 5 instead of text.
    cases.emplace_back ("an \"id\" that is a number", blockOf (juce::ValueTree ("SCORVANE", {}, { juce::ValueTree ("PARAM", { { "id", 5 } }) })));
    cases.emplace_back ("a value that is a NaN", driveBlock ([&] (auto& s) { juce::var (nan).writeToStream (s); }));
    cases.emplace_back ("a value that is infinite", driveBlock ([&] (auto& s) { juce::var (-infinity).writeToStream (s); }));
    cases.emplace_back ("a value beyond float range", driveBlock ([] (auto& s) { juce::var (1.0e300).writeToStream (s); }));
    cases.emplace_back ("a value written as the text nan", driveBlock ([] (auto& s) { juce::var ("nan").writeToStream (s); }));
    cases.emplace_back ("a NaN in another property", blockOf (juce::ValueTree ("SCORVANE", { { "gain", nan } })));
    // An array whose count claims 4 million elements, each written as an empty value.
    cases.emplace_back ("4 million empty array values", streamOf ([] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (1);
                            s.writeString ("list");
                            s.writeCompressedInt (6);
                            s.writeByte (7);
                            s.writeCompressedInt (4000000);
                            for (int i = 0; i < 4000000; ++i)
                                s.writeCompressedInt (0);
                            s.writeCompressedInt (0);
                        }));
    cases.emplace_back ("more values than allowed, each in a small array", [] {
        juce::Array<juce::var> values;
        values.resize (StateBlockLimits::maximumValues);
        return blockOf (juce::ValueTree ("SCORVANE", { { "list", values } }));
    }());
    // One child more than the limit holds at 100 properties per child: (maximumProperties / 100 +
    // 1) * 100 always exceeds maximumProperties.
    cases.emplace_back ("more properties than allowed", blockOf (rootWithParameters (StateBlockLimits::maximumProperties / 100 + 1, 100)));
    // maximumNodes children plus the root give one node more than allowed.
    cases.emplace_back ("more nodes than allowed", blockOf (rootWithParameters (StateBlockLimits::maximumNodes, 0)));
    // The text alone is maximumBytes long, so the whole block is larger than allowed.
    cases.emplace_back ("more bytes than allowed", blockWithTextValue (std::string (StateBlockLimits::maximumBytes, 'x').c_str()));
    cases.emplace_back ("a tree that only outgrows the limits once the parameters are added", [] {
        // 24 parameter children, 48 properties, are added when it is loaded.
        return blockOf (rootWithParameters (StateBlockLimits::maximumNodes - 10, 0));
    }());

    for (const auto& [name, block] : cases)
    {
        // ValueTree equality compares the shared object, so this checks that the state tree was
        // not swapped for a new one.
        const auto stateBefore = processor->parameterTree->state;
        restore (*processor, block);
        EXPECT_EQ (processor->parameterTree->state, stateBefore) << name;
        EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 0.9f) << name;
    }
}

TEST_F (StateBlock, blocksWithinTheLimitsAreAccepted)
{
    const std::vector<std::pair<std::string, juce::ValueTree>> cases {
        { "the most nodes that leave room for the parameters", rootWithParameters (StateBlockLimits::maximumNodes - 25, 0) },
        { "many properties", rootWithParameters (20, (StateBlockLimits::maximumProperties - 48) / 20) },
        { "text in other scripts", juce::ValueTree ("SCORVANE", { { "Current_Selected_Preset", juce::String (juce::CharPointer_UTF8 ("Gr\xc3\xbcn \xe2\x82\xac \xf0\x9f\x8e\xb8")) } }) },
    };

    for (const auto& [name, tree] : cases)
    {
        const auto stateBefore = processor->parameterTree->state;
        restore (*processor, blockOf (tree));
        // A new state tree object must be in place, meaning the block was loaded and not refused.
        EXPECT_NE (processor->parameterTree->state, stateBefore) << name;
    }
}

// Names go into a pool that every instance in the process shares: a bad name
// loaded by one instance must not reach another instance's saves.
TEST_F (StateBlock, aRefusedNameInOneInstanceLeavesAnotherInstancesSavesIntact)
{
    // The first instance refuses a block whose property name is not valid UTF-8.
    restore (*processor, blockWithPropertyName ("\xf0\xff"));

    auto other = std::make_unique<ZorudadadAudioProcessor>();
    setRawValue (*other, "driveKnob", 1.0f);
    // Saved and reloaded through fresh instances that never saw the bad block.
    const auto saved = savedState (*other);

    auto reloaded = std::make_unique<ZorudadadAudioProcessor>();
    restore (*reloaded, saved);
    EXPECT_FLOAT_EQ (rawValue (*reloaded, "driveKnob"), 1.0f);
}

TEST_F (StateBlock, aNaNSetByTheHostIsSavedAsTheDefault)
{
    setRawValue (*processor, "HFKnob", 3.0f);
    auto* drive = processor->parameterTree->getParameter ("driveKnob");
    // A NaN passed straight to the parameter, bypassing the conversion setRawValue does.
    drive->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());

    auto reloaded = std::make_unique<ZorudadadAudioProcessor>();
    // Drive is moved off its default here, so the check below sees the value the saved block
    // carries.
    setRawValue (*reloaded, "driveKnob", 0.7f);
    restore (*reloaded, savedState (*processor));

    // The NaN drive reloads as 0.05, the value this test takes as its default, while HFKnob keeps
    // the 3.0 set before the NaN.
    EXPECT_FLOAT_EQ (rawValue (*reloaded, "driveKnob"), 0.05f);
    EXPECT_FLOAT_EQ (rawValue (*reloaded, "HFKnob"), 3.0f);
}

TEST_F (StateBlock, valuesWrittenAsTextOrIntegersLoadAsBefore)
{
    // A value written as the text 1.25 still loads as a number, and so does the integer 1 below.
    restore (*processor, driveBlock ([] (auto& s) { juce::var ("1.25").writeToStream (s); }));
    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 1.25f);

    restore (*processor, driveBlock ([] (auto& s) { juce::var (1).writeToStream (s); }));
    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 1.0f);
}
