#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

/** The installed fonts in the order in which the system's font configuration
    (fontconfig) prefers them for sans-serif text of one weight, the way a
    desktop picks a font for a character its first choice lacks. Built once
    and then asked per character without going back to the system. Not
    thread-safe. Linux and BSD. */
class InstalledFonts
{
public:
    /** `openTypeWeight`: 400 regular, 600 semi-bold, 700 bold. */
    explicit InstalledFonts (int openTypeWeight);
    ~InstalledFonts();

    /** Where one face of an installed font is: a file, and which face of it. */
    struct FaceLocation
    {
        juce::String file;
        int faceIndex = 0;

        bool operator== (const FaceLocation& other) const { return file == other.file && faceIndex == other.faceIndex; }
    };

    /** The most preferred installed face that has the character, or nothing
        when no installed font has it. */
    std::optional<FaceLocation> firstWith (juce::juce_wchar character) const;

private:
    struct SortedSet;
    std::unique_ptr<SortedSet> fonts;

    JUCE_DECLARE_NON_COPYABLE (InstalledFonts)
};
