#include "presets/PresetBarActions.h"

namespace PresetBarActions
{
void savePreset (PresetBox& box)
{
    box.presetManager.savePresetInternal (&box, juce::File());
    box.refreshMenu();
}

void deleteSelectedPreset (PresetBox& box)
{
    const auto file = box.presetManager.presetFiles[box.getSelectedItemIndex()];

    // A file the system keeps stays listed and selected: nothing was deleted.
    if (! file.existsAsFile() || ! file.deleteFile())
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
