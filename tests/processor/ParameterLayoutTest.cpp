/*
 * Checks the parameter layout a fresh processor publishes: exactly 24 parameters in the order of
 * expectedParameters, each with its ID, name, label, version hint and default. It also sets
 * normalised values as a host would and checks that the parameter tree reads back values snapped
 * to each parameter's step grid.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
// One row of the expected layout; its index in the array is the host parameter index it is checked
// against.
struct ExpectedParameter
{
    const char* id;
    const char* name;
    // The default in the parameter's own units, not normalised. It is checked both through the
    // tree's raw value and by converting the normalised default back.
    float defaultValue;
};

// Host index order; these IDs and names are what hosts, saved projects and
// presets depend on.
const ExpectedParameter expectedParameters[] = {
    { "intrimKnob", "Input Adj", 0.0f },
    { "outtrimKnob", "Output Adj", 0.0f },
    { "drymixKnob", "Dry Mix", 100.0f },
    { "driveKnob", "Drive", 0.05f },
    { "outPKnob", "Output", 1.0f },
    { "reduxKnob", "Lo-Fi", 0.01f },
    { "SdriveKnob", "Dust", 0.2f },
    { "LFFreqKnob", "Low Shelf Freq", 160.0f },
    { "HFFreqKnob", "High Shelf Freq", 16000.0f },
    { "LFKnob", "Low Shelf Filter", 0.0f },
    { "MFKnob", "Mid Filter", 0.0f },
    { "HFKnob", "High Shelf Filter", 0.0f },
    { "smButton", "Drive On/Off", 0.0f },
    { "sm2Button", "Lofi On/Off", 0.0f },
    { "powerButton", "Power Switch", 1.0f },
    { "AGButton", "AUTOGAIN", 1.0f },
    { "typeAbutton", "Type A", 1.0f },
    { "typeBbutton", "Type B", 0.0f },
    { "typeCbutton", "Type C", 0.0f },
    { "typeDbutton", "Type D", 0.0f },
    { "typeEbutton", "Type E", 0.0f },
    { "typeFbutton", "Type F", 0.0f },
    { "typeGbutton", "Type G", 0.0f },
    { "typeHbutton", "Type H", 0.0f },
};
} // namespace

TEST (ParameterLayout, publishesTheTwentyFourParametersInHostOrderWithTheirDefaults)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    const auto& parameters = processor->getParameters();
    // ASSERT ends the test on a wrong count, so the loop below never indexes past the 24 rows of
    // expectedParameters.
    ASSERT_EQ (parameters.size(), 24);

    for (int index = 0; index < parameters.size(); ++index)
    {
        const auto& expected = expectedParameters[index];
        // The cast is needed for getParameterID and the range conversions; ASSERT_NE ends the test
        // rather than dereferencing null.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[index]);
        ASSERT_NE (parameter, nullptr);

        EXPECT_EQ (parameter->getParameterID(), expected.id) << index;
        // 100 is the maximum length asked for, long enough that none of the expected names is
        // shortened.
        EXPECT_EQ (parameter->getName (100), expected.name) << expected.id;
        EXPECT_EQ (parameter->getLabel(), expected.id) << "every label is the parameter's ID";
        EXPECT_EQ (parameter->getVersionHint(), 0);
        // The framework keeps values normalised, so 0 dB comes back within float rounding.
        EXPECT_NEAR (processor->parameterTree->getRawParameterValue (expected.id)->load(), expected.defaultValue, 1e-5f)
            << expected.id;
        // Checks the declared reset value separately from the current value, so a parameter whose
        // stored value matches but whose default differs still fails here.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getDefaultValue()), expected.defaultValue, 1e-5f)
            << expected.id << " resets to its default";
    }
}

TEST (ParameterLayout, hostValuesAreSnappedToEachParametersGrid)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();

    struct Case
    {
        const char* id;
        float normalised;
        float raw;
    };

    // Each case sets a normalised value and expects a raw value back. For example, smButton at 0.5
    // reads 1 and typeAbutton at 0.49 reads 0, so the switches round at one half, while intrimKnob
    // at 0 and HFFreqKnob at 1 sit on their range ends.
    const Case cases[] = {
        { "driveKnob", 0.5f, 0.775f },
        { "LFFreqKnob", 0.3f, 208.0f },
        { "intrimKnob", 0.0f, -12.0f },
        { "HFFreqKnob", 1.0f, 16000.0f },
        { "smButton", 0.5f, 1.0f },
        { "typeAbutton", 0.49f, 0.0f },
    };

    for (const auto& c : cases)
    {
        auto* parameter = processor->parameterTree->getParameter (c.id);
        // The value goes in normalised, so any rounding to the grid is done by the parameter
        // itself, not by this test.
        parameter->setValueNotifyingHost (c.normalised);
        EXPECT_NEAR (processor->parameterTree->getRawParameterValue (c.id)->load(), c.raw, 1e-4f) << c.id;
    }
}
