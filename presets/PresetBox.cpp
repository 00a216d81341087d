#include "presets/PresetBox.h"

#include "presets/PresetFileIo.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
/** The folder's path with every link resolved, or its own path when that fails. */
juce::String realPathOf (const juce::File& folder)
{
    std::error_code error;
    const auto path = std::filesystem::canonical (std::filesystem::u8path (folder.getFullPathName().toStdString()), error);
    return error ? folder.getFullPathName() : juce::String (juce::CharPointer_UTF8 (path.u8string().c_str()));
}

/** Whole file names, case ignored; the sort is stable, so equal names keep
    their listing order. */
bool comesBefore (const juce::File& first, const juce::File& second)
{
    return first.getFileName().compareIgnoreCase (second.getFileName()) < 0;
}
} // namespace

PresetBox::PresetBox (ProcessorPresetManager& manager)
    : juce::ComboBox (juce::String()),
      presetManager (manager),
      presetFolder (manager.presetFolder),
      presetExtension (manager.presetExtension)
{
    setTextWhenNothingSelected ("No Preset Selected");
    setTextWhenNoChoicesAvailable ("No Presets In Directory");
    onChange = [this] { loadSelectedPreset(); };
    updateValueRefs();
    presetManager.parameterTree.state.addListener (this);
    refreshMenu();
}

PresetBox::~PresetBox()
{
    presetManager.parameterTree.state.removeListener (this);
}

void PresetBox::refreshMenu()
{
    presetManager.presetFiles.clearQuick();
    clear (juce::sendNotificationAsync);
    populateMenu (*getRootMenu(), presetFolder);
    nextItemId = 1;

    setText (currentPresetValue.toString(), juce::dontSendNotification);

    if ((bool) presetModifiedValue.getValue())
        setText (getItemText (getSelectedItemIndex()) + "*", juce::dontSendNotification);
}

void PresetBox::populateMenu (juce::PopupMenu& menu, const juce::File& folder)
{
    foldersBeingListed.push_back (realPathOf (folder));

    std::vector<juce::File> presets;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto& file = entry.getFile();

        if (file.hasFileExtension (presetExtension))
            presets.push_back (file);
        else if (entry.isDirectory() && ! isBeingListed (file))
        {
            juce::PopupMenu subMenu;
            populateMenu (subMenu, file);
            menu.addSubMenu (file.getFileNameWithoutExtension(), subMenu, true);
        }
    }

    std::stable_sort (presets.begin(), presets.end(), comesBefore);

    for (const auto& file : presets)
    {
        menu.addItem (nextItemId++, file.getFileNameWithoutExtension(), true, false);
        presetManager.presetFiles.add (file);
    }

    foldersBeingListed.pop_back();
}

bool PresetBox::isBeingListed (const juce::File& folder) const
{
    const auto realPath = realPathOf (folder);
    return std::find (foldersBeingListed.begin(), foldersBeingListed.end(), realPath) != foldersBeingListed.end();
}

void PresetBox::updateValueRefs()
{
    auto& state = presetManager.parameterTree.state;
    currentPresetValue.referTo (state.getPropertyAsValue (presetManager.currentPresetId, nullptr, true));
    presetModifiedValue.referTo (state.getPropertyAsValue (presetManager.presetModifiedId, nullptr, true));
}

void PresetBox::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (loadingPreset || presetManager.savingPreset)
        return;

    if (property == presetManager.currentPresetId || property == presetManager.presetModifiedId)
        return;

    auto& state = presetManager.parameterTree.state;
    if (! (bool) state.getProperty (presetManager.presetModifiedId))
        state.setProperty (presetManager.presetModifiedId, true, nullptr);
}

void PresetBox::valueTreeRedirected (juce::ValueTree&)
{
    updateValueRefs();
}

void PresetBox::loadSelectedPreset()
{
    const juce::ScopedValueSetter<bool> loading (loadingPreset, true);

    const auto index = getSelectedItemIndex();
    if (index == -1)
        return;

    auto file = presetManager.presetFiles[index];

    if (! file.exists())
    {
        const auto chosen = presetManager.chooseFile ({ PresetFileDialogRequest::Mode::open,
                                                        "Choose preset...",
                                                        presetManager.presetFolder,
                                                        "*" + presetManager.presetExtension });
        if (chosen != juce::File())
            file = chosen;
    }

    juce::MemoryBlock data;
    if (! PresetFileIo::readWhole (file, data))
        return;

    presetManager.ownerProcessor.setStateInformation (data.getData(), (int) data.getSize());
    updateValueRefs();
}
