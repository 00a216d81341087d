#include "presets/PresetBarActions.h"

#include "presets/PresetFileIo.h"
#include "presets/UserTrash.h"

namespace PresetBarActions
{
namespace
{
/** What failed, the file it failed on, why, and what became of it. */
PresetProblem problemWith (const juce::String& title, const juce::String& whatFailed, const juce::File& file,
                           const juce::String& reason, const juce::String& outcome)
{
    return { title, whatFailed + "\n" + file.getFullPathName() + "\n\n" + reason + "\n\n" + outcome };
}

/** Moves the preset to the user's trash. Where the trash will not take it,
    says why and deletes it for good only if the user says so: a preset never
    goes beyond recovery unasked. False when the file is still there. */
bool moveToTrashOrDeleteIfTheUserSaysSo (PresetBox& box, const juce::File& file)
{
    const auto trashed = UserTrash::moveToTrash (file);
    if (trashed.wasOk())
        return true;

    if (! box.askQuestion ({ "Preset not moved to the trash",
                             "The preset could not be moved to the trash:\n" + file.getFullPathName() + "\n\n"
                                 + trashed.getErrorMessage() + "\n\nDelete it for good instead? It cannot be brought back.",
                             "Delete for Good" }))
        return false;

    // A file the system keeps stays listed and selected: nothing was deleted.
    std::error_code error;
    std::filesystem::remove (PresetFileIo::pathOf (file), error);
    if (error)
        box.reportProblem (problemWith ("Preset not deleted", "The preset could not be deleted:", file,
                                        error.message() + ".", "It is still in its folder."));
    return ! error;
}
} // namespace

void savePreset (PresetBox& box)
{
    const auto saved = box.presetManager.savePresetInternal (&box, juce::File());
    box.refreshMenu();

    if (saved.outcome == ProcessorPresetManager::SaveResult::Outcome::failed)
        box.reportProblem (problemWith ("Preset not saved", "The preset could not be saved as:", saved.file, saved.problem,
                                        "Nothing was written, and the sound is as it was."));
}

void deleteSelectedPreset (PresetBox& box)
{
    const auto file = box.presetManager.presetFiles[box.getSelectedItemIndex()];
    if (! file.existsAsFile())
        return;

    // The box shows a name that other presets have too, and the settings may
    // come from one of them: the user sees which file goes before it goes.
    if (box.selectionMayBeANamesake()
        && ! box.askQuestion ({ "Move preset to the trash?",
                                "Several presets are called \"" + file.getFileNameWithoutExtension()
                                    + "\", and the settings now loaded may come from another of them.\n\n"
                                      "Move this one to the trash?\n"
                                    + file.getFullPathName(),
                                "Move to Trash" }))
        return;

    if (! moveToTrashOrDeleteIfTheUserSaysSo (box, file))
        return;

    box.presetModifiedValue = false;
    box.currentPresetValue = juce::String();
    box.refreshMenu();
    box.setSelectedItemIndex (-1, juce::sendNotificationSync);
}

void selectPreviousPreset (PresetBox& box)
{
    auto index = box.getSelectedItemIndex();
    if (index < 1)
        index = box.getNumItems();

    box.setSelectedItemIndex (index - 1, juce::sendNotificationAsync);
}

void selectNextPreset (PresetBox& box)
{
    const auto count = box.getNumItems();
    if (count == 0)
    {
        box.setSelectedId (0, juce::sendNotificationAsync);
        return;
    }

    box.setSelectedItemIndex ((box.getSelectedItemIndex() + 1) % count, juce::sendNotificationAsync);
}
} // namespace PresetBarActions
