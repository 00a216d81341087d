#pragma once

#include <cstddef>
#include <cstdint>

/** True for well-formed UTF-8 in its shortest forms: no overlong forms (such
    as "\xc0\xaf" for "/"), no surrogates, nothing beyond U+10FFFF, no sequence
    cut short and no NUL.

    Text from outside (file names, state blocks, settings files) is checked
    with this before it becomes a juce::String: the framework decodes
    malformed UTF-8 into a string of the wrong length and writes past it. */
bool isValidUtf8 (const std::uint8_t* text, std::size_t numBytes) noexcept;

inline bool isValidUtf8 (const char* text, std::size_t numBytes) noexcept
{
    return isValidUtf8 (reinterpret_cast<const std::uint8_t*> (text), numBytes);
}
