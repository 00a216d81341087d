#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
float rawValue (ZorudadadAudioProcessor& processor, const char* id)
{
    return processor.parameterTree->getRawParameterValue (id)->load();
}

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
    processor.getStateInformation (block);
    return block;
}

void restore (ZorudadadAudioProcessor& processor, const juce::MemoryBlock& block)
{
    processor.setStateInformation (block.getData(), (int) block.getSize());
}

juce::MemoryBlock streamOf (const std::function<void (juce::MemoryOutputStream&)>& write)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream stream (block, false);
    write (stream);
    stream.flush();
    return block;
}

class StateBlock : public testing::Test
{
protected:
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
    const auto block = savedState (*processor);

    std::vector<float> savedValues;
    for (auto* parameter : processor->getParameters())
        savedValues.push_back (parameter->getValue());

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
    setRawValue (*processor, "driveKnob", 1.3f);
    juce::MemoryBlock block;
    processor->getStateInformation (block); // no time for the tree's timer to run

    setRawValue (*processor, "driveKnob", 0.2f);
    restore (*processor, block);

    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 1.3f);
}

TEST_F (StateBlock, holdsARootOfTypeScorvaneWithOneParamChildPerParameter)
{
    const auto block = savedState (*processor);
    const auto tree = juce::ValueTree::readFromData (block.getData(), block.getSize());

    EXPECT_EQ (tree.getType().toString(), "SCORVANE");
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

    juce::MemoryBlock block (expected.getSize() * 3, true);
    block.fillWith (0xab);
    processor->getStateInformation (block);

    EXPECT_EQ (block, expected);
}

TEST_F (StateBlock, aTreeHoldingOnlyTheDriveSetsDriveAndDefaultsEverythingElse)
{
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
    EXPECT_EQ (processor->parameterTree->state.getNumChildren(), 24);
}

TEST_F (StateBlock, aValidTreeOfAnotherTypeIsAccepted)
{
    setRawValue (*processor, "drymixKnob", 40.0f);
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
    const auto good = savedState (*processor);

    std::vector<std::pair<std::string, juce::MemoryBlock>> cases;
    cases.emplace_back ("zero bytes", juce::MemoryBlock());
    cases.emplace_back ("one zero byte", juce::MemoryBlock (1, true));
    cases.emplace_back ("a child count of two billion", streamOf ([] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (0);
                            s.writeCompressedInt (0x7fffffff);
                        }));
    cases.emplace_back ("a property count of two billion", streamOf ([] (auto& s) {
                            s.writeString ("SCORVANE");
                            s.writeCompressedInt (0x7fffffff);
                        }));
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
    cases.emplace_back ("children nested a hundred thousand deep", streamOf ([] (auto& s) {
                            for (int depth = 0; depth < 100000; ++depth)
                            {
                                s.writeString ("PARAM");
                                s.writeCompressedInt (0);
                                s.writeCompressedInt (1);
                            }
                        }));
    for (size_t length : { (size_t) 1, (size_t) 9, good.getSize() / 2, good.getSize() - 1 })
        cases.emplace_back ("a saved block cut to " + std::to_string (length) + " bytes",
                            juce::MemoryBlock (good.getData(), length));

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

    processor->setStateInformation (nullptr, 100);
    EXPECT_FLOAT_EQ (rawValue (*processor, "driveKnob"), 0.9f) << "a null pointer";
}
