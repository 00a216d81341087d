#include "presets/PresetBarActions.h"

#include "presets/PresetFileIo.h"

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

    // A file the system keeps stays listed and selected: nothing was deleted.
    if (const auto removed = PresetFileIo::moveToTrashOrDelete (file); removed.failed())
    {
        box.reportProblem (problemWith ("Preset not deleted", "The preset could not be deleted:", file,
                                        removed.getErrorMessage(), "It is still in its folder."));
        return;
    }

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
