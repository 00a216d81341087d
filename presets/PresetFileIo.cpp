#include "presets/PresetFileIo.h"

#include "processor/Utf8Validation.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace PresetFileIo
{
std::filesystem::path pathOf (const juce::File& file)
{
    return std::filesystem::u8path (file.getFullPathName().toStdString());
}

std::optional<juce::String> textOf (const std::filesystem::path& path)
{
    const auto& bytes = path.native();
    if (! isValidUtf8 (bytes.data(), bytes.size()))
        return std::nullopt;

    return juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
}

juce::String displayTextOf (const std::filesystem::path& path)
{
    const auto& bytes = path.native();
    juce::String text;

    for (size_t position = 0; position < bytes.size();)
    {
        // The one character that starts here, if it is one (at most 4 bytes).
        size_t length = 1;
        while (length <= 4 && position + length <= bytes.size() && ! isValidUtf8 (bytes.data() + position, length))
            ++length;

        if (length <= 4 && position + length <= bytes.size())
        {
            text += juce::String::fromUTF8 (bytes.data() + position, (int) length);
            position += length;
        }
        else
        {
            text += juce::String::charToString ((juce::juce_wchar) 0xfffd);
            ++position;
        }
    }

    return text;
}

bool writeWhole (int descriptor, const char* bytes, size_t size)
{
    while (size > 0)
    {
        const auto written = ::write (descriptor, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
        {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        bytes += written;
        size -= (size_t) written;
    }
    return true;
}

void syncFolder (const juce::File& folder)
{
    const int descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    ::fsync (descriptor);
    ::close (descriptor);
}

namespace
{
const std::string temporaryPrefix = ".scorvane-", temporarySuffix = ".tmp"; // and hexadecimal digits between
constexpr size_t maximumRandomDigits = 16; // one 64-bit number in hexadecimal

/** The system's description of an error number, as a sentence. */
juce::Result failure (int errorNumber)
{
    return juce::Result::fail (std::generic_category().message (errorNumber) + ".");
}

bool isSameFile (const struct stat& first, const struct stat& second)
{
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

/** Takes a new temporary file's lock for its save. False when a scan took the
    file for an abandoned one in the moment between its creation and the lock:
    the scan holds the lock, or has removed the name. Where the file system
    keeps no locks the save goes on unlocked; scans there remove nothing. */
bool lockForItsSave (int descriptor, const char* path)
{
    if (::flock (descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;

    struct stat opened {}, named {};
    return ::fstat (descriptor, &opened) == 0 && ::lstat (path, &named) == 0 && isSameFile (opened, named);
}

/** A new file beside `target` that no other save, in this process or any
    other, can have opened, locked for this save: its name holds a random part
    and it is created only if nothing has that name yet. The name is hidden,
    does not end in the preset extension (no scan lists it) and has the same
    short length whatever the target's name is. Returns its open descriptor,
    or -1. */
int createLockedTemporaryBeside (const juce::File& target, juce::File& temporary)
{
    juce::Random random; // seeded from the clocks and this object's address

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        temporary = target.getSiblingFile (juce::String (temporaryPrefix) + juce::String::toHexString (random.nextInt64())
                                           + juce::String (temporarySuffix));
        const auto* path = temporary.getFullPathName().toRawUTF8();

        const int descriptor = ::open (path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor < 0 && errno != EEXIST)
            return -1;
        if (descriptor < 0)
            continue;

        if (lockForItsSave (descriptor, path))
            return descriptor;

        // No longer ours: the scan that took it removes it.
        ::close (descriptor);
    }

    errno = EEXIST;
    return -1;
}

/** Writes the whole block and waits until it is on the disk. */
juce::Result writeWholeToDisk (int descriptor, const juce::MemoryBlock& block)
{
    if (! writeWhole (descriptor, static_cast<const char*> (block.getData()), block.getSize()))
        return failure (errno);
    return ::fsync (descriptor) == 0 ? juce::Result::ok() : failure (errno);
}

bool hasTemporaryName (const std::string& name)
{
    if (name.size() <= temporaryPrefix.size() + temporarySuffix.size()
        || name.compare (0, temporaryPrefix.size(), temporaryPrefix) != 0
        || name.compare (name.size() - temporarySuffix.size(), temporarySuffix.size(), temporarySuffix) != 0)
        return false;

    const auto digits = name.substr (temporaryPrefix.size(), name.size() - temporaryPrefix.size() - temporarySuffix.size());
    return digits.size() <= maximumRandomDigits
           && digits.find_first_not_of ("0123456789abcdef") == std::string::npos;
}
} // namespace

juce::Result writeReplacing (const juce::File& target, const juce::MemoryBlock& block,
                             const std::function<void (const juce::File&)>& whileOnDisk)
{
    if (block.isEmpty())
        return juce::Result::fail ("There is nothing to write.");
    if (target.isDirectory())
        return juce::Result::fail ("A folder of that name is in the way.");

    juce::File temporary;
    const int descriptor = createLockedTemporaryBeside (target, temporary);
    if (descriptor < 0)
        return failure (errno);

    auto result = writeWholeToDisk (descriptor, block);
    if (result.wasOk() && whileOnDisk)
        whileOnDisk (temporary);

    // rename() swaps the file in one step: a reader, or a save running at the
    // same time, sees the old file or the new one whole, and the last save wins.
    if (result.wasOk() && std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) != 0)
        result = failure (errno);

    if (result.failed())
        temporary.deleteFile(); // still locked, so still ours

    // Only now is the lock let go. The bytes are on the disk already, so
    // closing can report nothing that would undo the save.
    ::close (descriptor);

    if (result.failed())
        return result;

    // The file has been replaced by now, so the save is reported as done even
    // if this last sync fails: nothing is as it was before the save.
    syncFolder (target.getParentDirectory());
    return result;
}

bool removeIfAbandonedTemporaryFile (const std::filesystem::path& path)
{
    const auto name = path.filename();
    if (! hasTemporaryName (name.native()))
        return false;

    // Everything below works in the folder as it is opened now: the file
    // looked at, locked and removed is one file in one folder.
    const int folder = ::open (path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;

    bool removed = false;
    struct stat named {};

    // The entry itself: a link is not ours, whatever it leads to, and nothing
    // but a regular file is opened (a device or a pipe could block or act).
    if (::fstatat (folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG (named.st_mode))
    {
        // For writing: a network file system grants an exclusive lock only so.
        const int file = ::openat (folder, name.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (file >= 0)
        {
            // A save holds its file's lock until it has renamed the file, so
            // a file whose lock is free belongs to no save. The save may have
            // renamed it away just before the lock was taken, though: only a
            // name that still leads to the file locked is removed.
            struct stat opened {}, stillNamed {};
            removed = ::flock (file, LOCK_EX | LOCK_NB) == 0
                      && ::fstat (file, &opened) == 0 && S_ISREG (opened.st_mode)
                      && ::fstatat (folder, name.c_str(), &stillNamed, AT_SYMLINK_NOFOLLOW) == 0
                      && isSameFile (opened, stillNamed)
                      && ::unlinkat (folder, name.c_str(), 0) == 0;
            ::close (file);
        }
    }

    ::close (folder);
    return removed;
}

bool isRegularFile (const juce::File& file)
{
    std::error_code error;
    return file != juce::File() && std::filesystem::is_regular_file (pathOf (file), error);
}

bool readWhole (const juce::File& file, juce::MemoryBlock& block)
{
    block.reset();

    if (! isRegularFile (file) || file.getSize() > maximumPresetFileSize)
        return false;

    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return false;

    // Read one byte past the limit: a file that grew since its size was taken
    // is refused too.
    stream.readIntoMemoryBlock (block, maximumPresetFileSize + 1);
    if (stream.getStatus().failed() || (juce::int64) block.getSize() > maximumPresetFileSize)
    {
        block.reset();
        return false;
    }

    return true;
}
} // namespace PresetFileIo
