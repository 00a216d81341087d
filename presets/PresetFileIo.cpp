#include "presets/PresetFileIo.h"

#include "processor/Utf8Validation.h"

#include <cstdio>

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
/** A sibling of `target` that no scan lists as a preset: hidden, and without
    the preset extension. */
juce::File temporarySiblingOf (const juce::File& target)
{
    return target.getParentDirectory().getNonexistentChildFile ("." + target.getFileName() + "-saving", ".tmp", false);
}

bool writeWhole (const juce::File& file, const juce::MemoryBlock& block)
{
    {
        juce::FileOutputStream stream (file, 16384);
        if (! stream.openedOk() || ! stream.write (block.getData(), block.getSize()))
            return false;

        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }

    // A full disk can cut the buffered write short without an error status.
    return file.getSize() == (juce::int64) block.getSize();
}

bool moveOver (const juce::File& source, const juce::File& target)
{
   #if JUCE_WINDOWS
    return source.replaceFileIn (target);
   #else
    // rename() swaps the file in one step; the framework's move would fall back
    // to deleting the target and copying, which can lose it half-way.
    return std::rename (source.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
   #endif
}
} // namespace

bool writeReplacing (const juce::File& target, const juce::MemoryBlock& block)
{
    if (block.isEmpty() || target.isDirectory() || ! target.getParentDirectory().isDirectory())
        return false;

    const auto temporary = temporarySiblingOf (target);
    const bool saved = writeWhole (temporary, block) && moveOver (temporary, target);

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
