#pragma once

#include "presets/FreeTypeFace.h"
#include "presets/InstalledFonts.h"

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>
#include <vector>

/** A display face from font data, with every character it lacks drawn from
    the first installed font that has it (in the order the system prefers
    sans-serif fonts of a given weight), so that a name in any script some
    installed font covers can be read. A character that no font has shows the
    display face's missing-glyph mark. Each glyph is read once and kept, and
    the installed fonts are listed only when a character first needs them.
    Message thread. Linux and BSD. */
class FallbackTypeface : public juce::CustomTypeface
{
public:
    /** `data` (OpenType or TrueType) must outlive the typeface. The installed
        fonts nearest to `openTypeWeight` (400 regular, 600 semi-bold, 700
        bold) are preferred. */
    FallbackTypeface (const void* data, size_t size, int openTypeWeight);
    ~FallbackTypeface() override;

    /** True when the character is drawn from a glyph of its own, the display
        face's or an installed font's, and not as the missing-glyph mark. */
    bool canDraw (juce::juce_wchar character);

    /** The family of the font the character is drawn from. */
    juce::String familyDrawing (juce::juce_wchar character);

protected:
    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    /** A face that has a character, and the scale its glyphs are drawn at. */
    struct FaceInUse
    {
        const FreeTypeFace* face = nullptr; // none: no font has the character
        float scale = 1.0f;
    };

    FaceInUse faceWith (juce::juce_wchar character);

    struct OpenedFace
    {
        InstalledFonts::FaceLocation location;
        std::unique_ptr<FreeTypeFace> face; // none when the file could not be read
        float scale = 1.0f;
    };

    OpenedFace open (const InstalledFonts::FaceLocation& location) const;

    const std::unique_ptr<FreeTypeFace> displayFace;
    const int weight;
    std::optional<InstalledFonts> installedFonts;
    std::vector<OpenedFace> installedFaces;

    JUCE_DECLARE_NON_COPYABLE (FallbackTypeface)
};
