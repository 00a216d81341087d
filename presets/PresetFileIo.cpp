#include "presets/PresetFileIo.h"

#include "processor/Utf8Validation.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

namespace
{
/** A new file beside `target` that no other save, in this process or any
    other, can have opened: its name holds a random part and it is created
    only if nothing has that name yet. The name is hidden, does not end in the
    preset extension (no scan lists it) and has the same short length
    whatever the target's name is. Returns its open descriptor, or -1. */
int createTemporaryBeside (const juce::File& target, juce::File& temporary)
{
    juce::Random random; // seeded from the clocks and this object's address

    for (int attempt = 0; attempt < 8; ++attempt)
    {
        temporary = target.getSiblingFile (".scorvane-" + juce::String::toHexString (random.nextInt64()) + ".tmp");

        const int descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }

    return -1;
}

/** Writes the whole block; a full disk or a file size limit ends it with an
    error, never with a short file reported as written. */
bool writeWhole (int descriptor, const juce::MemoryBlock& block)
{
    const auto* data = static_cast<const char*> (block.getData());
    size_t written = 0;

    while (written < block.getSize())
    {
        const auto result = ::write (descriptor, data + written, block.getSize() - written);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
            return false;
        written += (size_t) result;
    }

    return true;
}
} // namespace

bool writeReplacing (const juce::File& target, const juce::MemoryBlock& block)
{
    if (block.isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    juce::File temporary;
    const int descriptor = createTemporaryBeside (target, temporary);
    if (descriptor < 0)
        return false;

    const bool written = writeWhole (descriptor, block);
    const bool closed = ::close (descriptor) == 0;

    // rename() swaps the file in one step: a reader, or a save running at the
    // same time, sees the old file or the new one whole, and the last save wins.
    const bool saved = written && closed
                       && std::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;

    if (! saved)
        temporary.deleteFile();

    return saved;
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
