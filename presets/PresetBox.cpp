#include "presets/PresetBox.h"

#include "presets/PresetFileIo.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
struct PresetEntry
{
    juce::String fileName;
    juce::File file;
};

/** Whole file names, case ignored; the sort is stable, so equal names keep
    their listing order. */
bool comesBefore (const PresetEntry& first, const PresetEntry& second)
{
    return first.fileName.compareIgnoreCase (second.fileName) < 0;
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
    // No change notification: a rebuild only shows. Presets are loaded by the
    // user's choice, previous and next, and states the host restores.
    clear (juce::dontSendNotification);
    foldersLeftInScan = maximumFoldersPerScan;
    foldersBeingListed.clear();
    if (const auto root = FolderIdentity::of (PresetFileIo::pathOf (presetFolder)))
        populateMenu (*getRootMenu(), presetFolder, *root, true);
    nextItemId = 1;

    showCurrentPreset();
}

void PresetBox::showCurrentPreset()
{
    const auto name = currentPresetValue.toString();

    // Presets in different folders can share a name: the file the state was
    // loaded from or saved as is the one shown, or else the one that holds
    // exactly the current settings. Otherwise the first item of that name
    // is, or the name alone when no item has it.
    auto index = presetManager.presetFiles.indexOf (presetManager.currentPresetFile());
    if (index < 0 || getItemText (index) != name)
        index = namesakeHoldingTheCurrentSettings (name);

    if (index >= 0)
        setSelectedItemIndex (index, juce::dontSendNotification);
    else
        setText (name, juce::dontSendNotification);

    if ((bool) presetModifiedValue.getValue())
        setText (getItemText (getSelectedItemIndex()) + "*", juce::dontSendNotification);
}

int PresetBox::namesakeHoldingTheCurrentSettings (const juce::String& name)
{
    // Only a state the host restored names a preset without its file.
    if (presetManager.currentPresetFile() != juce::File() || (bool) presetModifiedValue.getValue())
        return -1;

    juce::Array<int> namesakes;
    for (int i = 0; i < presetManager.presetFiles.size(); ++i)
        if (presetManager.presetFiles.getReference (i).getFileNameWithoutExtension() == name)
            namesakes.add (i);
    if (namesakes.size() < 2)
        return -1;

    // A preset file holds exactly the state block it was saved from, and the
    // block is the same for the same settings.
    juce::MemoryBlock current, saved;
    presetManager.ownerProcessor.getStateInformation (current);
    if ((bool) presetModifiedValue.getValue()) // the settings had changed since the restore
        return -1;

    int holder = -1;
    for (const auto i : namesakes)
        if (PresetFileIo::readWhole (presetManager.presetFiles[i], saved) && saved == current)
        {
            if (holder >= 0)
                return -1; // two of them hold these settings: either may be the one
            holder = i;
        }

    if (holder >= 0)
        presetManager.setCurrentPresetFile (presetManager.presetFiles[holder]);
    return holder;
}

bool PresetBox::selectionMayBeANamesake() const
{
    const auto index = getSelectedItemIndex();
    const auto file = presetManager.presetFiles[index];
    if (index < 0 || file == presetManager.currentPresetFile())
        return false;

    const auto name = file.getFileNameWithoutExtension();
    for (const auto& other : presetManager.presetFiles)
        if (other != file && other.getFileNameWithoutExtension() == name)
            return true;
    return false;
}

void PresetBox::populateMenu (juce::PopupMenu& menu, const juce::File& folder, const FolderIdentity& identity,
                              bool insidePresetFolder)
{
    --foldersLeftInScan;
    foldersBeingListed.insert (identity);

    // Every entry, hidden ones too, in the order the system lists them. The
    // listing knows each entry's type, so only links and folders cost a look-up.
    std::vector<PresetEntry> presets;
    const auto folderPath = juce::File::addTrailingSeparator (folder.getFullPathName());
    std::error_code error;
    for (std::filesystem::directory_iterator entry (PresetFileIo::pathOf (folder), error), end;
         ! error && entry != end; entry.increment (error))
    {
        // A name that is not text can be neither shown nor opened by name.
        const auto name = PresetFileIo::textOf (entry->path().filename());
        if (! name)
            continue;

        // The folder's path is whole and the name holds no separator: no need
        // to parse the path again, as getChildFile would.
        const auto file = juce::File::createFileWithoutCheckingPath (folderPath + *name);
        std::error_code typeError;

        if (name->endsWithIgnoreCase (presetExtension))
            presets.push_back ({ *name, file });
        else if (insidePresetFolder && PresetFileIo::removeIfAbandonedTemporaryFile (entry->path()))
            continue; // what a save cut short left behind
        else if (! entry->is_directory (typeError))
            continue;
        else if (const auto subFolder = folderToEnter (entry->path()))
        {
            juce::PopupMenu subMenu;
            populateMenu (subMenu, file, *subFolder, insidePresetFolder && ! entry->is_symlink (typeError));
            // Moved, not copied: a copy would copy every level below it again.
            menu.addSubMenu (file.getFileNameWithoutExtension(), std::move (subMenu), true);
        }
    }

    std::stable_sort (presets.begin(), presets.end(), comesBefore);

    for (const auto& preset : presets)
    {
        menu.addItem (nextItemId++, preset.fileName.dropLastCharacters (presetExtension.length()), true, false);
        presetManager.presetFiles.add (preset.file);
    }

    foldersBeingListed.erase (identity);
}

std::optional<FolderIdentity> PresetBox::folderToEnter (const std::filesystem::path& entry) const
{
    if (foldersLeftInScan <= 0 || (int) foldersBeingListed.size() > maximumFolderDepth)
        return std::nullopt;

    const auto identity = FolderIdentity::of (entry);
    if (! identity || foldersBeingListed.count (*identity) != 0)
        return std::nullopt;

    return identity;
}

void PresetBox::updateValueRefs()
{
    auto& state = presetManager.parameterTree.state;
    currentPresetValue.referTo (state.getPropertyAsValue (presetManager.currentPresetId, nullptr, true));
    presetModifiedValue.referTo (state.getPropertyAsValue (presetManager.presetModifiedId, nullptr, true));
}

void PresetBox::valueTreeRedirected (juce::ValueTree&)
{
    updateValueRefs();
}

void PresetBox::loadSelectedPreset()
{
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

    const auto stateBefore = presetManager.parameterTree.state;
    presetManager.ownerProcessor.setStateInformation (data.getData(), (int) data.getSize());
    updateValueRefs();

    // A block the processor refuses leaves the state tree as it was.
    if (presetManager.parameterTree.state != stateBefore)
        presetManager.setCurrentPresetFile (file);
}
