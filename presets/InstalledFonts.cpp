/*
 * Sorts the installed fonts once with fontconfig, against a sans-serif pattern of the given
 * weight, and keeps the result in SortedSet, which destroys it. firstWith walks that set in order.
 * It returns the first font whose character set holds the character, whose file is known, and
 * which is not marked unscalable. A pattern that cannot be made, or a sort that fails, leaves the
 * set null, and then every query gives nothing.
 */
#include "presets/InstalledFonts.h"

#include <fontconfig/fontconfig.h>

struct InstalledFonts::SortedSet
{
    FcFontSet* set = nullptr;

    ~SortedSet()
    {
        if (set != nullptr)
            FcFontSetDestroy (set);
    }
};

InstalledFonts::InstalledFonts (int openTypeWeight) : fonts (std::make_unique<SortedSet>())
{
    FcPattern* pattern = FcPatternCreate();
    // The set stays null here, so firstWith finds nothing.
    if (pattern == nullptr)
        return;

    FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
    // This converts the OpenType weight to fontconfig's own weight scale.
    FcPatternAddInteger (pattern, FC_WEIGHT, FcWeightFromOpenType (openTypeWeight));
    // Glyphs are drawn from outlines: bitmap and colour fonts come last.
    FcPatternAddBool (pattern, FC_SCALABLE, FcTrue);
    FcPatternAddBool (pattern, FC_COLOR, FcFalse);
    // The configuration's rules and the default values are applied first, the way fontconfig
    // expects a pattern to be prepared before matching or sorting.
    FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute (pattern);

    // Trimmed: a font that adds no character to those before it is left out.
    // The first font that has a character is never such a font.
    FcResult result = FcResultNoMatch;
    fonts->set = FcFontSort (nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy (pattern);
}

InstalledFonts::~InstalledFonts() = default;

std::optional<InstalledFonts::FaceLocation> InstalledFonts::firstWith (juce::juce_wchar character) const
{
    if (fonts->set == nullptr)
        return std::nullopt;

    for (int i = 0; i < fonts->set->nfont; ++i)
    {
        const auto* font = fonts->set->fonts[i];
        FcCharSet* characters = nullptr;
        FcChar8* file = nullptr;
        int faceIndex = 0;
        FcBool scalable = FcFalse;

        // A font is skipped if it has no character set or no file. It is also skipped if it is
        // marked unscalable; one with no such mark is kept.
        if (FcPatternGetCharSet (font, FC_CHARSET, 0, &characters) != FcResultMatch
            || ! FcCharSetHasChar (characters, (FcChar32) character)
            || FcPatternGetString (font, FC_FILE, 0, &file) != FcResultMatch
            || (FcPatternGetBool (font, FC_SCALABLE, 0, &scalable) == FcResultMatch && ! scalable))
            continue;

        // With no face index, faceIndex stays 0, the file's first face.
        FcPatternGetInteger (font, FC_INDEX, 0, &faceIndex);
        return FaceLocation { juce::String::fromUTF8 (reinterpret_cast<const char*> (file)), faceIndex };
    }

    return std::nullopt;
}
