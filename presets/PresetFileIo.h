#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
#include <functional>
#include <optional>

/** Reading and writing a preset file's bytes so that a failure never damages
    what is on disk or loads something that is not a preset. */
namespace PresetFileIo
{
/** No state block comes near this; a larger file is not read at all. */
inline constexpr juce::int64 maximumPresetFileSize = 1 << 20;

/** Writes the whole block to a new hidden file beside `target`, created for
    this save alone, and only then moves it over `target` in one step. Saves
    of one preset running at the same time (two instances, two processes) each
    succeed, and the last one leaves its file whole. A save that succeeds has
    reached the disk, the folder's entry included, and survives a power cut.
    On any failure (empty block, a folder in the way, a full disk) `target`
    is left exactly as it was, nothing is left beside it, and the result says
    what failed in the system's words.

    The save holds an exclusive lock (flock) on its temporary file from
    creation until the file has replaced `target`, however long the disk
    takes, so that no scan takes it for one a save left behind.
    `whileOnDisk`, when given, is called with the temporary file once it is
    written and on the disk, before it replaces `target` (tests stall a save
    there). POSIX. */
juce::Result writeReplacing (const juce::File& target, const juce::MemoryBlock& block,
                             const std::function<void (const juce::File& temporaryFile)>& whileOnDisk = {});

/** Removes the file at `path` when it is a temporary file that a save of
    this plug-in left behind when it was cut short (a crash, a power cut):
    named as those files are, a regular file, and locked by no save, whatever
    its age. True when it was removed. Links, folders and every other name are
    never touched, nor a file a save still holds, nor one whose name comes to
    lead to another file meanwhile. POSIX. */
bool removeIfAbandonedTemporaryFile (const std::filesystem::path& path);

/** Reads a regular file of at most maximumPresetFileSize bytes whole into
    `block`. False (and `block` empty) for anything else: a folder, a device
    or pipe, a missing or oversized file, a failed read. */
bool readWhole (const juce::File& file, juce::MemoryBlock& block);

/** True when `file` is a regular file, following links. */
bool isRegularFile (const juce::File& file);

/** The same path for the standard library's file system functions. */
std::filesystem::path pathOf (const juce::File& file);

/** A name or path from the file system as text, or nothing when its bytes
    are not valid UTF-8 (a name from another system, a damaged archive): such
    a name cannot be shown, and the framework cannot hold it in a string. */
std::optional<juce::String> textOf (const std::filesystem::path& path);

/** Writes all `size` bytes; false, with errno set, when it could not. A
    full disk or a file size limit is an error, never a short file. POSIX. */
bool writeWhole (int descriptor, const char* bytes, size_t size);

/** Waits until the folder's entries are on the disk: a file renamed into it
    is only there for good once they are. POSIX. */
void syncFolder (const juce::File& folder);

/** A name or path from the file system as it can be shown: valid UTF-8 as
    it stands, each byte that is not part of it as the replacement character
    (U+FFFD), as file managers show such names. */
juce::String displayTextOf (const std::filesystem::path& path);
} // namespace PresetFileIo
