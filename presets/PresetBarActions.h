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

/** Moves the selected preset's file to the trash (or deletes it where there
    is none) without asking, clears the current preset and lists the folder
    again. Nothing changes when nothing is selected; a file that cannot be
    removed is told to the user and stays. */
void deleteSelectedPreset (PresetBox& box);

/** Selects the previous preset in menu order, from the first to the last;
    the box then loads it. */
void selectPreviousPreset (PresetBox& box);

/** Selects the next preset in menu order, from the last to the first; the
    box then loads it. */
void selectNextPreset (PresetBox& box);
} // namespace PresetBarActions
