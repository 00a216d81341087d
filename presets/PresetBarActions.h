#pragma once

#include "presets/PresetBox.h"

/** What the preset bar's four buttons do; the editor installs each as a
    button's onClick. Message thread only. */
namespace PresetBarActions
{
/** Asks for a file, saves the current state as a preset there, then lists the
    folder again, showing the file just written. A save that fails is told to
    the user through the box's reportProblem, and changes nothing. */
void savePreset (PresetBox& box);

/** Moves the selected preset's file to the user's trash, clears the current
    preset and lists the folder again. It asks first when other presets share
    the name and the settings may have come from one of them; when the trash
    will not take the file, it says why and asks whether to delete it for
    good. Nothing changes when nothing is selected or the user says no; a
    file that cannot be removed is told to the user and stays. */
void deleteSelectedPreset (PresetBox& box);

/** Selects the previous preset in menu order, from the first to the last;
    the box then loads it. */
void selectPreviousPreset (PresetBox& box);

/** Selects the next preset in menu order, from the last to the first; the
    box then loads it. */
void selectNextPreset (PresetBox& box);
} // namespace PresetBarActions
