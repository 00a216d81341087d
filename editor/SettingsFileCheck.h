#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Decides whether the framework may read a settings file.

    The framework's XML parser trusts what it reads: deeply nested elements
    overflow the stack, malformed UTF-8 makes it read past its buffer, and
    tens of thousands of keys take seconds. The editor's file holds one short
    key, so anything but a small file in the form the framework writes is
    refused before the parser sees it. */
namespace SettingsFileCheck
{
/** A few times the largest file the editor writes. */
inline constexpr std::size_t maximumBytes = 4096;

/** True when the file's bytes are in the form the framework writes a
    properties file in, and nothing more: valid UTF-8, an optional byte order
    mark and XML declaration, one "PROPERTIES" element holding only empty
    "VALUE" elements, each with a "name" and at most one "val" attribute in
    double quotes, whose text uses only the entities the framework writes
    (the five named ones and character references to valid code points), and
    white space between them. No comments, document types, other elements or
    text. */
bool isInWrittenForm (const char* bytes, std::size_t numBytes);

/** True when the framework may read the file: it does not exist, or it is a
    regular file (links followed) of at most maximumBytes in the written form. */
bool isSafeToRead (const juce::File& file);
} // namespace SettingsFileCheck
