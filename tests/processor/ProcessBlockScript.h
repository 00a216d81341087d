#pragma once

// The settings and block sizes that the audio-thread safety tests drive the
// processor through: every Type, a Type change mid-cycle, every switch, the
// equaliser, trims, power (through its crossfades), blocks longer than
// prepared and of 0 samples, and a long stretch.

#include "tests/processor/ProcessorHarness.h"

#include <functional>
#include <string>
#include <vector>

namespace processBlockScript
{
using Layout = ProcessorHarness::Layout;

/** What changes before a run of blocks, and the host block sizes of the run. */
struct ScriptStep
{
    std::string what;
    std::function<void (const ProcessorHarness&)> change;
    std::vector<int> blockSizes;
};

inline std::vector<ScriptStep> scriptFor (int blockSize)
{
    const auto set = [] (const char* id, float value) {
        return [id, value] (const ProcessorHarness& harness) { harness.setParameter (id, value); };
    };
    const auto blocks = [blockSize] (int count) { return std::vector<int> ((size_t) count, blockSize); };
    const auto cycle = blocks (14); // a whole model-change cycle and more

    std::vector<ScriptStep> script;
    script.push_back ({ "the first blocks", [] (const ProcessorHarness&) {}, cycle });

    for (int type = 0; type < ParameterIDs::numTypes; ++type)
        script.push_back ({ std::string ("Type ") + char ('A' + type) + " alone",
                            [type] (const ProcessorHarness& harness) { harness.selectOnlyType (type); }, cycle });

    script.push_back ({ "a Type change in the middle of a cycle",
                        [] (const ProcessorHarness& harness) { harness.selectOnlyType (2); }, blocks (6) });
    script.push_back ({ "Types A, C and H on",
                        [] (const ProcessorHarness& harness) {
                            for (const auto* id : { "typeAbutton", "typeCbutton", "typeHbutton" })
                                harness.setParameter (id, 1.0f);
                        },
                        cycle });
    script.push_back ({ "every Type off",
                        [] (const ProcessorHarness& harness) {
                            for (const auto* id : ParameterIDs::types)
                                harness.setParameter (id, 0.0f);
                        },
                        cycle });
    script.push_back ({ "Type B back on", [] (const ProcessorHarness& harness) { harness.selectOnlyType (1); }, cycle });

    script.push_back ({ "soft clipper on", set ("smButton", 1.0f), blocks (4) });
    script.push_back ({ "Dust changed", set ("SdriveKnob", 12.0f), blocks (4) });
    script.push_back ({ "lo-fi on", set ("sm2Button", 1.0f), blocks (4) });
    script.push_back ({ "Lo-Fi amount changed", set ("reduxKnob", 0.9f), blocks (4) });
    script.push_back ({ "AUTOGAIN off", set ("AGButton", 0.0f), blocks (4) });
    script.push_back ({ "equaliser moved", [] (const ProcessorHarness& harness) {
                            harness.setParameter ("LFKnob", 9.0f);
                            harness.setParameter ("HFFreqKnob", 7000.0f);
                            harness.setParameter ("MFKnob", -4.0f);
                        },
                        blocks (4) });
    script.push_back ({ "trims, drive, output and dry mix moved", [] (const ProcessorHarness& harness) {
                            harness.setParameter ("intrimKnob", 6.0f);
                            harness.setParameter ("outtrimKnob", -3.0f);
                            harness.setParameter ("driveKnob", 1.2f);
                            harness.setParameter ("outPKnob", 0.4f);
                            harness.setParameter ("drymixKnob", 35.0f);
                        },
                        blocks (4) });
    script.push_back ({ "power off", set ("powerButton", 0.0f), blocks (20) }); // past the crossfade
    script.push_back ({ "a Type change while powered off", [] (const ProcessorHarness& harness) { harness.selectOnlyType (6); }, blocks (2) });
    script.push_back ({ "power on", set ("powerButton", 1.0f), cycle });
    script.push_back ({ "AUTOGAIN on", set ("AGButton", 1.0f), blocks (4) });
    script.push_back ({ "lo-fi off", set ("sm2Button", 0.0f), blocks (4) });
    script.push_back ({ "soft clipper off", set ("smButton", 0.0f), blocks (4) });
    script.push_back ({ "a block longer than prepared", [] (const ProcessorHarness&) {}, { 3 * blockSize + 5, blockSize } });
    script.push_back ({ "blocks of 0 samples", [] (const ProcessorHarness&) {}, { 0, blockSize, 0, 0, 1 } });
    // Long enough for the make-up's measurement window (shortened by the
    // runner) to close more than once.
    script.push_back ({ "a long stretch", [] (const ProcessorHarness&) {}, blocks (220) });
    return script;
}

/** A layout, rate and block sizes to run the script at. */
struct ScriptCase
{
    const char* name;
    Layout layout;
    double sampleRate;
    int preparedBlockSize;
    int hostBlockSize;
};

/** The cases both tests run: stereo and mono, with and without oversampling,
    and a host that prepares for blocks of 0 samples. */
inline const ScriptCase scriptCases[] = {
    { "stereo at 48 kHz", Layout::stereo, 48000.0, 64, 64 },
    { "mono at 44.1 kHz", Layout::mono, 44100.0, 64, 64 },
    { "stereo at 96 kHz, no oversampling", Layout::stereo, 96000.0, 64, 64 },
    { "stereo prepared for blocks of 0", Layout::stereo, 44100.0, 0, 16 },
};

/** A processor with test networks in every Type's slot, prepared for the case,
    and the host's buffer, refilled with the same noise before each block. */
class ScriptRunner
{
public:
    explicit ScriptRunner (const ScriptCase& c)
        : harness (c.layout),
          source (signals::noise (harness.numChannels(), 8 * c.hostBlockSize, 0.7f)),
          hostBuffer (harness.numChannels(), 8 * c.hostBlockSize)
    {
        for (int type = 0; type < ParameterIDs::numTypes; ++type)
            harness.loadNetwork (type, type % 2 == 0 ? "lstm_1in_model.json" : "lstm_2in_model.json");
        harness.processor().setMakeUpMeasurementWindow (0.1);
        harness.prepare (c.sampleRate, c.preparedBlockSize);
    }

    /** The next host block, referring into the host's buffer. */
    juce::AudioBuffer<float> nextBlock (int blockSize)
    {
        hostBuffer.makeCopyOf (source, true);
        return juce::AudioBuffer<float> (hostBuffer.getArrayOfWritePointers(), hostBuffer.getNumChannels(), 0, blockSize);
    }

    void process (juce::AudioBuffer<float>& block) { harness.processor().processBlock (block, midi); }

    ProcessorHarness harness;

private:
    juce::AudioBuffer<float> source, hostBuffer;
    juce::MidiBuffer midi;
};
} // namespace processBlockScript
