#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <optional>

/** One face of a font, read with FreeType: which characters it has, and each
    glyph's outline and advance in the framework's typeface units (the face's
    line height is 1, the baseline is at 0 and y grows downwards), as the
    framework's own Linux typefaces give them. Not thread-safe: one thread at
    a time. Linux and BSD. */
class FreeTypeFace
{
public:
    ~FreeTypeFace();

    /** The face at `faceIndex` of a font file (a collection holds several),
        or nothing when the file cannot be read as a scalable font. */
    static std::unique_ptr<FreeTypeFace> openFile (const juce::String& path, int faceIndex);

    /** The first face of font data in memory, which must outlive the face. */
    static std::unique_ptr<FreeTypeFace> openData (const void* data, size_t size);

    /** True when the face has a glyph of its own for the character: false
        where it would draw its missing-glyph mark. */
    bool hasGlyphFor (juce::juce_wchar character) const;

    struct Glyph
    {
        juce::Path outline;
        float advance = 0.0f;
    };

    /** The character's glyph; the missing-glyph mark when the face has none
        of its own. Nothing when the face holds no outline for it (a bitmap). */
    std::optional<Glyph> glyphFor (juce::juce_wchar character) const;

    /** The ascent as a part of the line height. */
    float ascent() const;

    juce::String familyName() const;
    juce::String styleName() const;

private:
    struct Handles;
    explicit FreeTypeFace (std::unique_ptr<Handles>);

    /** The opened face, when it is scalable and has a Unicode character map. */
    static std::unique_ptr<FreeTypeFace> ifScalable (std::unique_ptr<Handles> opened);

    std::unique_ptr<Handles> handles;

    JUCE_DECLARE_NON_COPYABLE (FreeTypeFace)
};
