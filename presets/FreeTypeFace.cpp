/*
 * Opens font faces with FreeType and turns their glyphs into framework paths. Each face owns its
 * own FreeType library through Handles. Both openFile and openData pass the new face to
 * ifScalable, which keeps it only if it is scalable and has a Unicode character map. glyphFor
 * loads a glyph unscaled and unhinted, then hands its outline to FT_Outline_Decompose with the
 * OutlineToPath callbacks, which build a juce::Path. Outline, advance and ascent all share one
 * scale, 1 / (ascender - descender), so the face's line height is 1.
 */
#include "presets/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

// Holds one library per face and frees them in reverse order: the face first, then the library
// that made it.
struct FreeTypeFace::Handles
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    Handles()
    {
        // A library that fails to start is left null; openFile and openData test for that before
        // they open anything.
        if (FT_Init_FreeType (&library) != 0)
            library = nullptr;
    }

    ~Handles()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }
};

namespace
{
/** Builds a path from an outline in font units, scaled to the line height
    and turned so that y grows downwards. */
struct OutlineToPath
{
    juce::Path& path;
    // This is 1 / (ascender - descender), so that the face's line height is 1.
    float scale;

    juce::Point<float> point (const FT_Vector* vector) const
    {
        // Font units grow upwards, so y is negated. With ascender 800 and descender -200 the scale
        // is 0.001, and the point (500, 700) becomes (0.5, -0.7), above the baseline.
        return { scale * (float) vector->x, -scale * (float) vector->y };
    }

    // The user pointer is the builder that glyphFor passes to FT_Outline_Decompose.
    static OutlineToPath& of (void* user) { return *static_cast<OutlineToPath*> (user); }

    static int moveTo (const FT_Vector* to, void* user)
    {
        auto& builder = of (user);
        // Each new contour closes the one before it; glyphFor closes the last contour once the
        // decomposition ends.
        if (! builder.path.isEmpty())
            builder.path.closeSubPath();
        builder.path.startNewSubPath (builder.point (to));
        // Returning zero lets FreeType go on; any other value would stop the decomposition and
        // make it report an error.
        return 0;
    }

    static int lineTo (const FT_Vector* to, void* user)
    {
        auto& builder = of (user);
        builder.path.lineTo (builder.point (to));
        return 0;
    }

    static int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
    {
        auto& builder = of (user);
        // FreeType's conic segments are quadratic Béziers, each with a single control point.
        builder.path.quadraticTo (builder.point (control), builder.point (to));
        return 0;
    }

    static int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
    {
        auto& builder = of (user);
        builder.path.cubicTo (builder.point (control1), builder.point (control2), builder.point (to));
        return 0;
    }
};
} // namespace

FreeTypeFace::FreeTypeFace (std::unique_ptr<Handles> h) : handles (std::move (h)) {}

FreeTypeFace::~FreeTypeFace() = default;

std::unique_ptr<FreeTypeFace> FreeTypeFace::openFile (const juce::String& path, int faceIndex)
{
    auto h = std::make_unique<Handles>();
    // On failure, h goes out of scope and releases the library, and the face too if one was
    // opened.
    if (h->library == nullptr || FT_New_Face (h->library, path.toRawUTF8(), faceIndex, &h->face) != 0)
        return nullptr;
    return ifScalable (std::move (h));
}

std::unique_ptr<FreeTypeFace> FreeTypeFace::openData (const void* data, size_t size)
{
    auto h = std::make_unique<Handles>();
    if (h->library == nullptr
        || FT_New_Memory_Face (h->library, static_cast<const FT_Byte*> (data), (FT_Long) size, 0, &h->face) != 0)
        return nullptr;
    return ifScalable (std::move (h));
}

std::unique_ptr<FreeTypeFace> FreeTypeFace::ifScalable (std::unique_ptr<Handles> opened)
{
    // Only outlines can be drawn at any height, and characters are looked up by code point.
    if (! FT_IS_SCALABLE (opened->face) || FT_Select_Charmap (opened->face, FT_ENCODING_UNICODE) != 0)
        return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<FreeTypeFace> (new FreeTypeFace (std::move (opened)));
}

bool FreeTypeFace::hasGlyphFor (juce::juce_wchar character) const
{
    // Index 0 is the face's missing-glyph mark, so 0 means the character map has no entry.
    return FT_Get_Char_Index (handles->face, (FT_ULong) character) != 0;
}

std::optional<FreeTypeFace::Glyph> FreeTypeFace::glyphFor (juce::juce_wchar character) const
{
    auto* face = handles->face;
    // Unscaled and unhinted: the framework scales the outline to any height.
    const auto glyphIndex = FT_Get_Char_Index (face, (FT_ULong) character);
    // An absent character loads glyph 0, the missing-glyph mark. A glyph held only as a bitmap
    // fails the format check.
    if (FT_Load_Glyph (face, glyphIndex, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return std::nullopt;

    const auto scale = 1.0f / (float) (face->ascender - face->descender);
    Glyph glyph;
    OutlineToPath builder { glyph.outline, scale };
    const FT_Outline_Funcs steps { OutlineToPath::moveTo, OutlineToPath::lineTo, OutlineToPath::conicTo,
                                   OutlineToPath::cubicTo, 0, 0 };
    // A callback's error, or a malformed outline, gives nothing, not a partial path.
    if (FT_Outline_Decompose (&face->glyph->outline, &steps, &builder) != 0)
        return std::nullopt;
    if (! glyph.outline.isEmpty())
        glyph.outline.closeSubPath();

    // With FT_LOAD_NO_SCALE the advance is in font units, so it takes the same scale as the
    // outline.
    glyph.advance = (float) face->glyph->metrics.horiAdvance * scale;
    return glyph;
}

float FreeTypeFace::ascent() const
{
    const auto* face = handles->face;
    // For example, an ascender of 800 and a descender of -200 give an ascent of 0.8.
    return (float) face->ascender / (float) (face->ascender - face->descender);
}

juce::String FreeTypeFace::familyName() const
{
    // A face with no family name gives an empty string.
    return juce::String::fromUTF8 (handles->face->family_name != nullptr ? handles->face->family_name : "");
}

juce::String FreeTypeFace::styleName() const
{
    return juce::String::fromUTF8 (handles->face->style_name != nullptr ? handles->face->style_name : "");
}
