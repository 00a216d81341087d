#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

/** Decides whether the framework may read a settings file.

    The framework's XML parser trusts what it reads: deeply nested elements
    overflow the stack, malformed UTF-8 makes it read past its buffer, tens of
    thousands of keys take seconds, and when the file is saved it parses every
    stored value as XML again, where some markup never lets it return. The
    editor's file holds one number, so anything but the small file the editor
    writes is refused before the parser sees it. */
namespace SettingsFileCheck
{
/** A few times the largest file the editor writes. */
inline constexpr std::size_t maximumBytes = 4096;

/** True when the file's bytes are the form the editor writes, and nothing
    more: the framework's XML declaration (which may be left out), then one
    "PROPERTIES" element, empty or holding one empty "VALUE" element whose
    "name" is "sizeRatio" and whose "val", after it, is a plain decimal number
    (a sign, digits, a point, an exponent), with white space between them. No
    other key, no entity or markup in a value, no comments, document types,
    other elements or text. */
bool isInWrittenForm (const char* bytes, std::size_t numBytes);

/** True when the framework may read the file: it does not exist, or it is a
    regular file (links followed) of at most maximumBytes in the written form. */
bool isSafeToRead (const juce::File& file);
} // namespace SettingsFileCheck
