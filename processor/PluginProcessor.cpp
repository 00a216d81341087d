#include "processor/PluginProcessor.h"

#include "neural/EmbeddedModelDocuments.h"
#include "neural/EmbeddedModels.h"
#include "processor/Lv2ParameterAnnouncement.h"
#include "processor/StateBlockValidator.h"
#include "processor/StateTreeParameters.h"

ZorudadadAudioProcessor::ZorudadadAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    loadJsons();
    parameterTree = std::make_unique<juce::AudioProcessorValueTreeState> (*this, nullptr, "SCORVANE", generateLayout());
    // Before the preset manager, whose first save may come from any thread.
    parameterChanges = std::make_unique<ParameterChangeCount> (*parameterTree);
    stateSnapshot = std::make_unique<StateTreeSnapshot> (parameterTree->state, "value", *parameterChanges);
    presetManager = std::make_unique<ProcessorPresetManager> (*this, *parameterTree);
    cacheParameterValues();
}

ZorudadadAudioProcessor::~ZorudadadAudioProcessor() = default;

void ZorudadadAudioProcessor::loadJsons()
{
    // Every instance and both banks run the same immutable weights, parsed
    // once per process; each network keeps its own recurrent state.
    const auto& documents = embeddedModelDocuments();
    for (size_t index = 0; index < documents.size(); ++index)
    {
        const auto& model = embeddedModel (index);
        modelBankLeft[(size_t) documents[index].slot].useWeightsOf (model);
        modelBankRight[(size_t) documents[index].slot].useWeightsOf (model);
    }
}

void ZorudadadAudioProcessor::cacheParameterValues()
{
    namespace ID = ParameterIDs;
    const auto guarded = [this] (const char* id) {
        const auto range = parameterTree->getParameterRange (id);
        const auto defaultValue = range.convertFrom0to1 (parameterTree->getParameter (id)->getDefaultValue());
        return GuardedParameterValue { parameterTree->getRawParameterValue (id), range.start, range.end, defaultValue };
    };

    parameters.outputTrim = guarded (ID::outputTrim);
    parameters.inputTrim = guarded (ID::inputTrim);
    parameters.dryMix = guarded (ID::dryMix);
    parameters.drive = guarded (ID::drive);
    parameters.loFi = guarded (ID::loFi);
    parameters.dust = guarded (ID::dust);
    parameters.lowShelfGain = guarded (ID::lowShelfGain);
    parameters.midBellGain = guarded (ID::midBellGain);
    parameters.highBellGain = guarded (ID::highBellGain);
    parameters.lowShelfFrequency = guarded (ID::lowShelfFrequency);
    parameters.highBellFrequency = guarded (ID::highBellFrequency);
    parameters.power = guarded (ID::power);
    parameters.softClipOn = guarded (ID::softClipOn);
    parameters.loFiOn = guarded (ID::loFiOn);
    parameters.autoGain = guarded (ID::autoGain);
    parameters.outputLevel = guarded (ID::outputLevel);
    for (size_t type = 0; type < parameters.types.size(); ++type)
        parameters.types[type] = guarded (ID::types[type]);
}

ZorudadadAudioProcessor::ParameterSnapshot ZorudadadAudioProcessor::CachedParameters::read() noexcept
{
    const auto isOn = [] (GuardedParameterValue& value) { return value.read() != 0.0f; };
    const auto gainOf = [] (GuardedParameterValue& decibels) { return std::pow (10.0f, decibels.read() / 20.0f); };

    ParameterSnapshot snapshot {};
    snapshot.outputTrimDb = outputTrim.read();
    snapshot.inputTrimDb = inputTrim.read();
    snapshot.dryMix = dryMix.read();
    snapshot.drive = drive.read();
    snapshot.loFi = loFi.read();
    snapshot.dust = dust.read();
    snapshot.lowShelfGain = gainOf (lowShelfGain);
    snapshot.midBellGain = gainOf (midBellGain);
    snapshot.highBellGain = gainOf (highBellGain);
    snapshot.lowShelfFrequency = lowShelfFrequency.read();
    snapshot.highBellFrequency = highBellFrequency.read();
    snapshot.power = isOn (power);
    snapshot.softClipOn = isOn (softClipOn);
    snapshot.loFiOn = isOn (loFiOn);
    snapshot.autoGain = isOn (autoGain);
    snapshot.outputLevel = outputLevel.read();
    for (size_t type = 0; type < types.size(); ++type)
        snapshot.types[type] = isOn (types[type]);
    return snapshot;
}

ModelChangeCycle::TypeStates ZorudadadAudioProcessor::currentTypeStates() noexcept
{
    return parameters.read().types;
}

const juce::String ZorudadadAudioProcessor::getName() const { return "Scorvane"; }

double ZorudadadAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool ZorudadadAudioProcessor::acceptsMidi() const { return false; }
bool ZorudadadAudioProcessor::producesMidi() const { return false; }
bool ZorudadadAudioProcessor::isMidiEffect() const { return false; }

bool ZorudadadAudioProcessor::hasEditor() const { return true; }

int ZorudadadAudioProcessor::getNumPrograms() { return 1; }
int ZorudadadAudioProcessor::getCurrentProgram() { return 0; }
void ZorudadadAudioProcessor::setCurrentProgram (int) {}
// The one program is the plug-in's current state; hosts list it by name, and
// "Default" is what the presets call the state a new instance starts with.
const juce::String ZorudadadAudioProcessor::getProgramName (int index) { return index == 0 ? "Default" : juce::String(); }
void ZorudadadAudioProcessor::changeProgramName (int, const juce::String&) {}

void ZorudadadAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The live tree and its listeners belong to the message thread: copying it
    // brings its parameter values up to date there, which marks the preset
    // modified after a change. A host saving from a thread of its own gets the
    // snapshot, which the message thread keeps in step with the live tree, and
    // the mark that bringing the values up to date would set.
    juce::ValueTree state;
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        state = parameterTree->copyState();
    }
    else
    {
        auto snapshot = stateSnapshot->copy();
        state = snapshot.tree;
        if (snapshot.parametersChangedSince)
            state.setProperty (ProcessorPresetManager::presetModifiedId, true, nullptr);
    }

    // Every parameter's current value goes into the block: the tree alone is
    // brought up to date by a timer, and only with the values that changed, so
    // a host that saves right after a change would store the previous value.
    StateTreeParameters (*this).storeCurrentValues (state);

    juce::MemoryOutputStream stream (destData, false);
    state.writeToStream (stream);
}

void ZorudadadAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0 || ! isWellFormedStateBlock (data, (size_t) sizeInBytes))
        return;

    auto tree = juce::ValueTree::readFromData (data, (size_t) sizeInBytes);
    const StateTreeParameters stateParameters (*this);
    if (! tree.isValid() || ! stateParameters.valuesAreFinite (tree))
        return;

    // The parameter tree adds the parameters the tree lacks and saves values as
    // numbers. Only a tree whose saved form passes the same checks is taken, so
    // that every accepted state can be saved and loaded again.
    stateParameters.storeValuesAsNumbers (tree);
    auto savedForm = tree.createCopy();
    stateParameters.addMissingParameters (savedForm);
    juce::MemoryOutputStream savedBlock;
    savedForm.writeToStream (savedBlock);
    if (! isWellFormedStateBlock (savedBlock.getData(), savedBlock.getDataSize()))
        return;

    // Any valid tree is accepted, whatever its type: parameters it lacks go to
    // their defaults when the parameter tree rebinds to it.
    // A save from another thread meanwhile gets the state before the restore,
    // never a tree still missing the parameter nodes the restore adds.
    const StateTreeSnapshot::HeldBack wholeRestore (*stateSnapshot);
    // The values the restore sets are the state restored, not a change to it:
    // the tree brings its own mark.
    const juce::ScopedValueSetter<bool> restoring (presetManager->restoringState, true);
    parameterTree->replaceState (tree);

    // Parameters that kept their values told no host about them.
    announceEveryParameterToLv2Host (*this);
}

bool ZorudadadAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();
    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void ZorudadadAudioProcessor::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new ZorudadadAudioProcessor();
}
