#include "presets/FallbackTypeface.h"

#include <algorithm>

namespace
{
/** The height of the face's capital H, as a part of its line height. */
std::optional<float> capitalHeightOf (const FreeTypeFace& face)
{
    if (! face.hasGlyphFor ('H'))
        return std::nullopt;
    const auto glyph = face.glyphFor ('H');
    if (! glyph || glyph->outline.getBounds().getHeight() <= 0.0f)
        return std::nullopt;
    return glyph->outline.getBounds().getHeight();
}
} // namespace

FallbackTypeface::FallbackTypeface (const void* data, size_t size, int openTypeWeight)
    : displayFace (FreeTypeFace::openData (data, size)), weight (openTypeWeight)
{
    if (displayFace != nullptr)
        setCharacteristics (displayFace->familyName(), displayFace->styleName(), displayFace->ascent(), L' ');
}

FallbackTypeface::~FallbackTypeface() = default;

bool FallbackTypeface::canDraw (juce::juce_wchar character)
{
    return faceWith (character).face != nullptr;
}

juce::String FallbackTypeface::familyDrawing (juce::juce_wchar character)
{
    const auto* face = faceWith (character).face;
    return face != nullptr ? face->familyName() : getName();
}

FallbackTypeface::FaceInUse FallbackTypeface::faceWith (juce::juce_wchar character)
{
    if (displayFace == nullptr)
        return {};
    if (displayFace->hasGlyphFor (character))
        return { displayFace.get(), 1.0f };

    if (! installedFonts)
        installedFonts.emplace (weight);

    const auto location = installedFonts->firstWith (character);
    if (! location)
        return {};

    auto opened = std::find_if (installedFaces.begin(), installedFaces.end(),
                                [&] (const OpenedFace& face) { return face.location == *location; });
    if (opened == installedFaces.end())
        opened = installedFaces.insert (installedFaces.end(), open (*location));

    // The font configuration's list of a font's characters can differ from
    // the font's own table: the font is asked too.
    const auto* face = opened->face.get();
    if (face == nullptr || ! face->hasGlyphFor (character))
        return {};
    return { face, opened->scale };
}

FallbackTypeface::OpenedFace FallbackTypeface::open (const InstalledFonts::FaceLocation& location) const
{
    OpenedFace opened { location, FreeTypeFace::openFile (location.file, location.faceIndex), 1.0f };

    // Faces differ in how tall their letters stand in the line: one whose
    // capitals are as tall as the display face's sits beside it evenly.
    if (opened.face != nullptr)
        if (const auto display = capitalHeightOf (*displayFace), own = capitalHeightOf (*opened.face); display && own)
            opened.scale = juce::jlimit (0.5f, 2.0f, *display / *own);

    return opened;
}

bool FallbackTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    if (displayFace == nullptr)
        return false;

    // The display face's missing-glyph mark where no font has the character,
    // or where the one that has it holds no outline for it.
    auto glyph = std::optional<FreeTypeFace::Glyph>();
    const auto source = faceWith (character);
    if (source.face != nullptr)
        glyph = source.face->glyphFor (character);
    if (glyph && source.scale != 1.0f)
    {
        glyph->outline.applyTransform (juce::AffineTransform::scale (source.scale));
        glyph->advance *= source.scale;
    }
    if (! glyph)
        glyph = displayFace->glyphFor (character);
    if (! glyph)
        return false;

    addGlyph (character, glyph->outline, glyph->advance);
    return true;
}
