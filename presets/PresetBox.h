#pragma once

#include "presets/ProcessorPresetManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The preset browser: a combo box whose menu mirrors the preset folder, with
    sub-folders as sub-menus and preset files as items. Picking an item loads
    that preset. Any change to the state other than the two preset properties
    marks the current preset modified; the next rebuild shows "*" after its
    name. Message thread only. */
class PresetBox : public juce::ComboBox,
                  public juce::ValueTree::Listener
{
public:
    explicit PresetBox (ProcessorPresetManager& manager);
    ~PresetBox() override;

    /** Lists the preset folder again and shows the current preset's name, with
        "*" when it is marked modified. */
    void refreshMenu();

    /** Points the two values at the live state tree's preset properties. */
    void updateValueRefs();

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    /** The host or a load replaced the state tree: follow it. */
    void valueTreeRedirected (juce::ValueTree& tree) override;

    ProcessorPresetManager& presetManager;
    juce::Value presetModifiedValue;
    juce::Value currentPresetValue;

private:
    void populateMenu (juce::PopupMenu& menu, const juce::File& folder);
    bool mayEnter (const juce::File& folder) const;
    void loadSelectedPreset();

    bool loadingPreset = false;
    int nextItemId = 1;
    const juce::File presetFolder;
    const juce::String presetExtension;

    // The real paths of the folders being listed, outermost first. Links are
    // followed, but one that leads back to any of them (a cycle, a link to an
    // ancestor) is skipped, so every scan ends.
    std::vector<juce::String> foldersBeingListed;

    // Links can also reach one folder by many paths (two links to the next
    // level, at every level), each listed anew; past this many folders a scan
    // enters no more, so it ends soon on any tree.
    static constexpr int maximumFoldersPerScan = 10000;
    int foldersLeftInScan = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBox)
};
