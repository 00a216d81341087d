#pragma once

#include <juce_core/juce_core.h>

#include <filesystem>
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
    what failed in the system's words. POSIX. */
juce::Result writeReplacing (const juce::File& target, const juce::MemoryBlock& block);

/** True for a temporary file that a save of this plug-in left behind when it
    was cut short (a crash, a power cut): named as those files are, a regular
    file, and last written more than a minute ago, so that no save still
    running can own it. Links, folders and every other name are never ours. */
bool isAbandonedTemporaryFile (const std::filesystem::directory_entry& entry);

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
} // namespace PresetFileIo
