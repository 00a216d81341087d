#include "presets/ProcessorPresetManager.h"

#include "presets/PresetFileIo.h"

juce::File ProcessorPresetManager::defaultPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory).getChildFile ("Kaldrex/Presets/SCORVANE/");
}

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree)
    : ProcessorPresetManager (processor, tree, defaultPresetFolder())
{
}

ProcessorPresetManager::ProcessorPresetManager (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
                                                const juce::File& folder)
    : ownerProcessor (processor), parameterTree (tree), presetFolder (folder)
{
    if (! presetFolder.exists())
        presetFolder.createDirectory();

    parameterTree.state.setProperty (currentPresetId, "Default", nullptr);
    parameterTree.state.setProperty (presetModifiedId, false, nullptr);

    const auto defaultPreset = presetFolder.getChildFile ("Default" + presetExtension);
    if (! defaultPreset.existsAsFile())
        savePresetInternal (nullptr, defaultPreset);

    // "Default" names this file, not a namesake in a sub-folder.
    setCurrentPresetFile (defaultPreset);

    parameterTree.state.addListener (this);
}

ProcessorPresetManager::~ProcessorPresetManager()
{
    parameterTree.state.removeListener (this);
}

void ProcessorPresetManager::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The listener hears the root and every node below it: a parameter's value
    // written into its node is a change like any other.
    if (savingPreset || restoringState || property == currentPresetId || property == presetModifiedId)
        return;

    auto& state = parameterTree.state;
    if (! (bool) state.getProperty (presetModifiedId))
        state.setProperty (presetModifiedId, true, nullptr);
}

juce::File ProcessorPresetManager::currentPresetFile() const
{
    return stateOfPresetFile == parameterTree.state ? presetFileOfState : juce::File();
}

void ProcessorPresetManager::setCurrentPresetFile (const juce::File& file)
{
    presetFileOfState = file;
    stateOfPresetFile = parameterTree.state;
}

ProcessorPresetManager::SaveResult ProcessorPresetManager::savePresetInternal (juce::ValueTree::Listener* listenerToExclude,
                                                                               juce::File file)
{
    if (file == juce::File())
    {
        file = chooseFile ({ PresetFileDialogRequest::Mode::save,
                             "Choose output file location...",
                             presetFolder.getNonexistentChildFile ("New Preset", presetExtension, true),
                             "*" + presetExtension });
        if (file == juce::File())
            return {};

        // Some native dialogs return the typed name as it stands; a file
        // without the extension would never be listed. The dialog asked about
        // replacing the name as typed, so the preset it would replace is asked
        // about here.
        if (! file.hasFileExtension (presetExtension))
        {
            file = file.getSiblingFile (file.getFileName() + presetExtension);
            if (file.existsAsFile() && ! askToReplace (file))
                return { SaveResult::Outcome::cancelled, file, {} };
        }
    }

    auto& state = parameterTree.state;
    const auto previousName = state.getProperty (currentPresetId);
    const auto previousModified = state.getProperty (presetModifiedId);

    const auto setPresetProperties = [&] (const juce::var& name, const juce::var& modified)
    {
        state.setPropertyExcludingListener (listenerToExclude, currentPresetId, name, nullptr);
        state.setPropertyExcludingListener (listenerToExclude, presetModifiedId, modified, nullptr);
    };

    // The block must carry the new name and "not modified", so they are set
    // before it is taken, and taken back if the file cannot be written.
    setPresetProperties (file.getFileNameWithoutExtension(), false);

    juce::MemoryBlock block;
    {
        const juce::ScopedValueSetter<bool> saving (savingPreset, true);
        ownerProcessor.getStateInformation (block);
    }

    const auto written = PresetFileIo::writeReplacing (file, block);
    if (written.wasOk())
    {
        setCurrentPresetFile (file);
        return { SaveResult::Outcome::saved, file, {} };
    }

    setPresetProperties (previousName, previousModified);
    return { SaveResult::Outcome::failed, file, written.getErrorMessage() };
}
