#include "presets/FallbackTypeface.h"

#include <algorithm>

FallbackTypeface::FallbackTypeface (const void* data, size_t size, int openTypeWeight)
    : displayFace (FreeTypeFace::openData (data, size)), weight (openTypeWeight)
{
    if (displayFace != nullptr)
        setCharacteristics (displayFace->familyName(), displayFace->styleName(), displayFace->ascent(), L' ');
}

FallbackTypeface::~FallbackTypeface() = default;

bool FallbackTypeface::canDraw (juce::juce_wchar character)
{
    return faceWith (character) != nullptr;
}

juce::String FallbackTypeface::familyDrawing (juce::juce_wchar character)
{
    const auto* face = faceWith (character);
    return face != nullptr ? face->familyName() : getName();
}

const FreeTypeFace* FallbackTypeface::faceWith (juce::juce_wchar character)
{
    if (displayFace == nullptr)
        return nullptr;
    if (displayFace->hasGlyphFor (character))
        return displayFace.get();

    if (! installedFonts)
        installedFonts.emplace (weight);

    const auto location = installedFonts->firstWith (character);
    if (! location)
        return nullptr;

    auto opened = std::find_if (installedFaces.begin(), installedFaces.end(),
                                [&] (const OpenedFace& face) { return face.location == *location; });
    if (opened == installedFaces.end())
        opened = installedFaces.insert (installedFaces.end(),
                                        { *location, FreeTypeFace::openFile (location->file, location->faceIndex) });

    // The font configuration's list of a font's characters can differ from
    // the font's own table: the font is asked too.
    const auto* face = opened->face.get();
    return face != nullptr && face->hasGlyphFor (character) ? face : nullptr;
}

bool FallbackTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    if (displayFace == nullptr)
        return false;

    // The display face's missing-glyph mark where no font has the character,
    // or where the one that has it holds no outline for it.
    auto glyph = std::optional<FreeTypeFace::Glyph>();
    if (const auto* face = faceWith (character))
        glyph = face->glyphFor (character);
    if (! glyph)
        glyph = displayFace->glyphFor (character);
    if (! glyph)
        return false;

    addGlyph (character, glyph->outline, glyph->advance);
    return true;
}
