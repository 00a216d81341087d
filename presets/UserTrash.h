#pragma once

#include <juce_core/juce_core.h>

/** The user's trash, where the desktop lists a deleted file and can put it
    back. On Linux it is the home trash of the freedesktop.org Trash
    standard: the folder Trash in $XDG_DATA_HOME (~/.local/share when
    that is not set), made with its folders files and info when missing. On
    macOS and Windows it is the system's trash. */
namespace UserTrash
{
/** The home trash folder (Linux). */
juce::File homeTrashFolder();

/** Moves the file into the trash, with the record of where it was and when
    it was deleted that lets the desktop put it back. A file on another file
    system than the trash is copied, each write checked and the copy synced
    to the disk before the file is removed. On any failure the file stays
    where it was, nothing of it is left in the trash, and the result says
    why. */
juce::Result moveToTrash (const juce::File& file);
} // namespace UserTrash
