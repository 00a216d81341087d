#pragma once

#include "presets/PresetFileDialog.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The processor's side of the presets: where preset files live, the two state
    properties that name the current preset and say whether it was changed, the
    files the preset box listed last, and saving the state as a preset file.

    Any change to the state other than the two preset properties (each
    parameter value the parameter tree writes into it included) marks the
    current preset modified, whether an editor is open or not; loading,
    restoring and saving a state do not.

    A preset file holds exactly one state block, as getStateInformation writes
    it. Message thread only; the audio thread never touches it. */
class ProcessorPresetManager : private juce::ValueTree::Listener
{
public:
    /** Presets live in this folder under the user's Documents folder. */
    static juce::File defaultPresetFolder();

    /** Creates the preset folder, names the current preset "Default" and writes
        the "Default" preset file unless one exists. */
    ProcessorPresetManager (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree);

    /** The same with another preset folder (tests, tools). */
    ProcessorPresetManager (juce::AudioProcessor& processor, juce::AudioProcessorValueTreeState& tree,
                            const juce::File& folder);

    /** What a save did, and with which file. */
    struct SaveResult
    {
        enum class Outcome
        {
            saved,
            cancelled,
            failed
        };

        Outcome outcome = Outcome::cancelled;
        juce::File file;      // the file written, or the one that could not be
        juce::String problem; // why it could not, in the system's words

        bool wasSaved() const noexcept { return outcome == Outcome::saved; }
    };

    /** Saves the current state as `file`; asks the user for a file when `file`
        is empty. The two preset properties take the file's name and false, and
        `listenerToExclude` is not told of that. Nothing changes on a cancelled
        dialog or when the user will not replace an existing preset, and on a
        failed write the old file stays as it was and the two properties go
        back to their values before the save. */
    SaveResult savePresetInternal (juce::ValueTree::Listener* listenerToExclude, juce::File file);

    /** The preset file the current state was last loaded from or saved as;
        none once the state has been replaced in another way (a host restored
        one). Presets in different folders can share a name: this tells which
        of them is current. */
    juce::File currentPresetFile() const;

    /** Notes that the current state was just loaded from or saved as `file`. */
    void setCurrentPresetFile (const juce::File& file);

    juce::AudioProcessor& ownerProcessor;
    juce::AudioProcessorValueTreeState& parameterTree;
    static inline const juce::Identifier presetModifiedId { "Preset_Has_Been_Modified" };
    static inline const juce::Identifier currentPresetId { "Current_Selected_Preset" };

    /** The preset box's last menu, in menu order: item index i is presetFiles[i]. */
    juce::Array<juce::File> presetFiles;
    juce::File presetFolder;
    const juce::String presetExtension { ".rcp" };

    /** True while a save takes the state block: the parameter values that reach
        the state tree then are the preset being saved, not a change to it. */
    bool savingPreset = false;

    /** True while the processor restores a state block (a preset loaded, a
        host's project): the block brings its own mark. */
    bool restoringState = false;

    /** How the manager and the preset box ask the user for a file. */
    PresetFileDialog chooseFile = showNativePresetFileDialog;

    /** How the manager asks before replacing a preset the dialog did not ask about. */
    PresetReplaceQuestion askToReplace = askNativeWhetherToReplace;

    ~ProcessorPresetManager() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // A restore replaces the state tree itself, so the file is kept together
    // with the tree it belongs to.
    juce::File presetFileOfState;
    juce::ValueTree stateOfPresetFile;

    JUCE_DECLARE_NON_COPYABLE (ProcessorPresetManager)
};
