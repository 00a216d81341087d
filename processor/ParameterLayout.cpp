/*
 * Builds the layout the processor's parameter tree is made from: twelve ranged floats and twelve
 * switches. Each one is added through a helper that gives it version hint 0 and its own ID as
 * label. The processor later finds each parameter by that ID.
 */
#include "processor/PluginProcessor.h"

namespace
{
using Layout = juce::AudioProcessorValueTreeState::ParameterLayout;

// Every parameter's label is its own ID.
void addFloat (Layout& layout, const char* id, const char* name, float start, float end, float interval, float defaultValue)
{
    // Skew 1 keeps the normalised position linear: Input Adj at 0 dB sits at (0 + 12) / 24 = 0.5.
    // The interval snaps values to steps such as 0.1 dB.
    layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 },
                                                             name,
                                                             juce::NormalisableRange<float> (start, end, interval, 1.0f, false),
                                                             defaultValue,
                                                             juce::AudioParameterFloatAttributes().withLabel (id)));
}

void addSwitch (Layout& layout, const char* id, const char* name, bool defaultValue)
{
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { id, 0 },
                                                            name,
                                                            defaultValue,
                                                            juce::AudioParameterBoolAttributes().withLabel (id)));
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout ZorudadadAudioProcessor::generateLayout()
{
    namespace ID = ParameterIDs;
    Layout layout;

    addFloat (layout, ID::inputTrim, "Input Adj", -12.0f, 12.0f, 0.1f, 0.0f);
    addFloat (layout, ID::outputTrim, "Output Adj", -12.0f, 12.0f, 0.1f, 0.0f);
    // The processor takes this over 100 as the wet gain and the rest as the dry gain, so the
    // default 100 plays only the processed signal.
    addFloat (layout, ID::dryMix, "Dry Mix", 0.0f, 100.0f, 0.001f, 100.0f);
    // The processor turns this into decibels for the drive glide: the default 0.05 is about -26
    // dB, and 1.5 is about +3.5 dB.
    addFloat (layout, ID::drive, "Drive", 0.05f, 1.5f, 0.0001f, 0.05f);
    // With AUTOGAIN off, the processor adds 0.5 to this linear gain, so the default 1 becomes 1.5.
    addFloat (layout, ID::outputLevel, "Output", 0.0f, 1.5f, 0.0001f, 1.0f);
    // Declared below its range on purpose: the range clamps it to 0.01, the
    // default that hosts read and that states missing this parameter restore.
    addFloat (layout, ID::loFi, "Lo-Fi", 0.01f, 1.0f, 0.0001f, 0.0f);
    // The soft clipper multiplies its input by this and its output by 1/dust, so at 0.2 its output
    // stays within 5.
    addFloat (layout, ID::dust, "Dust", 0.2f, 20.0f, 0.0001f, 0.2f);
    addFloat (layout, ID::lowShelfFrequency, "Low Shelf Freq", 160.0f, 320.0f, 1.0f, 160.0f);
    addFloat (layout, ID::highBellFrequency, "High Shelf Freq", 5000.0f, 16000.0f, 1.0f, 16000.0f);
    addFloat (layout, ID::lowShelfGain, "Low Shelf Filter", -15.0f, 15.0f, 0.001f, 0.0f);
    addFloat (layout, ID::midBellGain, "Mid Filter", -15.0f, 15.0f, 0.001f, 0.0f);
    addFloat (layout, ID::highBellGain, "High Shelf Filter", -15.0f, 15.0f, 0.001f, 0.0f);

    addSwitch (layout, ID::softClipOn, "Drive On/Off", false);
    addSwitch (layout, ID::loFiOn, "Lofi On/Off", false);
    addSwitch (layout, ID::power, "Power Switch", true);
    addSwitch (layout, ID::autoGain, "AUTOGAIN", true);

    static constexpr const char* typeNames[ID::numTypes] = { "Type A", "Type B", "Type C", "Type D",
                                                              "Type E", "Type F", "Type G", "Type H" };
    // Only Type A starts on.
    for (int type = 0; type < ID::numTypes; ++type)
        addSwitch (layout, ID::types[type], typeNames[type], type == 0);

    return layout;
}
