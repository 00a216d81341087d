#pragma once

#include "presets/FolderIdentity.h"
#include "presets/PresetProblemReport.h"
#include "presets/PresetQuestion.h"
#include "presets/ProcessorPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <optional>
#include <unordered_set>

/** The preset browser: a combo box whose menu mirrors the preset folder, with
    sub-folders as sub-menus and preset files as items. Picking an item loads
    that preset. When the preset manager has marked the current preset
    modified, the next rebuild shows "*" after its name. Message thread only. */
class PresetBox : public juce::ComboBox,
                  public juce::ValueTree::Listener
{
public:
    /** Folders nested deeper than this below the preset folder are not listed:
        no one files presets that deep, and a menu nested this far is already
        wider than any screen. */
    static constexpr int maximumFolderDepth = 32;

    explicit PresetBox (ProcessorPresetManager& manager);
    ~PresetBox() override;

    /** Lists the preset folder again and shows the current preset's name, with
        "*" when it is marked modified. */
    void refreshMenu();

    /** Points the two values at the live state tree's preset properties. */
    void updateValueRefs();

    /** The host or a load replaced the state tree: follow it. */
    void valueTreeRedirected (juce::ValueTree& tree) override;

    ProcessorPresetManager& presetManager;
    juce::Value presetModifiedValue;
    juce::Value currentPresetValue;

    /** How a failed save or delete from the preset bar is told to the user. */
    PresetProblemReport reportProblem = showPresetProblemAsync;

    /** How the preset bar asks before it does what the user may not mean. */
    PresetQuestionAsker askQuestion = askPresetQuestionModally;

    /** True when the selected preset may not be the one whose settings are
        loaded: other presets share its name, and which of them the settings
        came from is not known. */
    bool selectionMayBeANamesake() const;

private:
    void showCurrentPreset();
    int namesakeHoldingTheCurrentSettings (const juce::String& name);
    /** `insidePresetFolder` is false for a folder reached through a link,
        which may lead out of the preset folder. */
    void populateMenu (juce::PopupMenu& menu, const juce::File& folder, const FolderIdentity& identity,
                       bool insidePresetFolder);
    std::optional<FolderIdentity> folderToEnter (const std::filesystem::path& entry) const;
    void loadSelectedPreset();

    int nextItemId = 1;
    const juce::File presetFolder;
    const juce::String presetExtension;

    // The folders being listed: the one the scan is in and all above it. Links
    // are followed, but one that leads back to any of them (a cycle, a link to
    // an ancestor) is not entered, so every scan ends. Their number is the
    // depth of the folder being listed.
    std::unordered_set<FolderIdentity, FolderIdentity::Hash> foldersBeingListed;

    // Links can also reach one folder by many paths (two links to the next
    // level, at every level), each listed anew; past this many folders a scan
    // enters no more, so it ends soon on any tree.
    static constexpr int maximumFoldersPerScan = 10000;
    int foldersLeftInScan = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBox)
};
