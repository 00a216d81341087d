#pragma once

#include "lv2/AtomSequenceBuffer.h"
#include "lv2/UridMapper.h"

#include <lilv/lilv.h>
#include <lv2/options/options.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

/** One parameter as the plug-in's Turtle description publishes it. */
struct Lv2Parameter
{
    std::string uri;
    std::string label;
    float minimum = 0.0f;
    float maximum = 0.0f;
    float defaultValue = 0.0f;
};

/** A minimal LV2 host built on lilv: loads one bundle (and nothing installed
    elsewhere), instantiates one plug-in with the features a real host gives,
    connects every port to buffers of its own and runs blocks on the caller's
    thread. Parameters travel as patch:Set messages on the atom ports. */
class Lv2TestHost
{
public:
    struct StateDeleter { void operator() (LilvState* state) const { lilv_state_free (state); } };
    using State = std::unique_ptr<LilvState, StateDeleter>;

    Lv2TestHost (const std::string& bundlePath, const std::string& pluginUri);
    ~Lv2TestHost();
    Lv2TestHost (const Lv2TestHost&) = delete;
    Lv2TestHost& operator= (const Lv2TestHost&) = delete;

    std::vector<std::string> pluginUrisInBundle() const;
    bool hasPlugin() const { return plugin != nullptr; }
    std::vector<std::string> missingRequiredFeatures() const;
    std::vector<Lv2Parameter> parameters() const;

    bool instantiate (double sampleRate, uint32_t maximumBlockLength);
    int numAudioInputs() const { return (int) audioInputPorts.size(); }
    int numAudioOutputs() const { return (int) audioOutputPorts.size(); }
    std::vector<float>& audioInput (int channel) { return portBuffers[audioInputPorts[(size_t) channel]]; }
    const std::vector<float>& audioOutput (int channel) const { return portBuffers[audioOutputPorts[(size_t) channel]]; }

    /** Sent to the plug-in at the start of the next run. */
    void queueParameterChange (const std::string& parameterUri, float value);

    /** Runs one block; returns the parameter values the plug-in reported
        during it, by parameter URI. */
    std::map<std::string, float> run (uint32_t numFrames);

    State saveState();
    void restoreState (const LilvState& state);

private:
    void createFeatures (double sampleRate, uint32_t maximumBlockLength);
    bool connectPorts (uint32_t maximumBlockLength);
    const float* inputControlValue (const char* portSymbol) const;

    UridMapper mapper;
    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    LilvInstance* instance = nullptr;

    int32_t maximumBlockLengthOption = 0;
    int32_t minimumBlockLengthOption = 1;
    float sampleRateOption = 0.0f;
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapFeature {}, unmapFeature {}, optionsFeature {}, boundedBlockLengthFeature {};
    std::vector<const LV2_Feature*> features;

    // One buffer per port index: audio ports get a block, control ports one value.
    std::vector<std::vector<float>> portBuffers;
    std::map<std::string, uint32_t> inputControlPortsBySymbol;
    std::vector<size_t> audioInputPorts, audioOutputPorts;
    std::unique_ptr<AtomSequenceBuffer> atomInput, atomOutput;
    std::vector<AtomSequenceBuffer::PatchSet> pendingParameterChanges;
};
