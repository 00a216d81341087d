/*
 * Checks how PresetLookAndFeel draws the preset menu and the preset box by painting into
 * off-screen images and testing their pixels. Menu entries are drawn over one plain blue by
 * drawEntry, so any pixel that is not that blue counts as ink, and drawnIn and firstDrawnColumn
 * turn this into column checks. The box tests paint a whole ComboBox with the skin attached, and
 * inkOfBoxShowing measures where its text lies and whether it ends low, as an ellipsis does. The
 * script tests compare single characters against the missing-glyph mark, and compare the pictures
 * of every pair of names.
 */
#include "presets/PresetLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// Opaque pure blue; every helper treats any pixel that differs from it as ink, so ink of exactly
// this colour would go unseen.
const juce::Colour background (0xff0000ff);

/** One menu entry drawn over a plain blue image of the entry's size. */
juce::Image drawEntry (PresetLookAndFeel& skin, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                       const juce::String& text = {})
{
    // The image is the same 200 by 30 area that is passed to drawPopupMenuItem, so every pixel
    // belongs to the one entry.
    juce::Image image (juce::Image::ARGB, 200, 30, true);
    juce::Graphics g (image);
    g.fillAll (background);
    // The first false is the separator flag; {} is the shortcut text, and the two nullptrs are the
    // icon and the text colour.
    skin.drawPopupMenuItem (g, { 0, 0, 200, 30 }, false, isActive, isHighlighted, isTicked, hasSubMenu, text, {},
                            nullptr, nullptr);
    return image;
}

/** Whether anything was drawn in the columns [fromX, toX) of the image. */
bool drawnIn (const juce::Image& image, int fromX, int toX)
{
    // Returns at the first pixel that is not the background; an empty range (fromX >= toX) returns
    // false.
    for (int x = fromX; x < toX; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y) != background)
                return true;
    return false;
}

// Scans the columns from left to right and returns the first one with ink, or -1 when the image
// has none.
int firstDrawnColumn (const juce::Image& image)
{
    for (int x = 0; x < image.getWidth(); ++x)
        if (drawnIn (image, x, x + 1))
            return x;
    return -1;
}
} // namespace

TEST (PresetLookAndFeel, aHighlightedActiveEntryIsFilledSquareInsideAOnePixelMargin)
{
    PresetLookAndFeel skin;
    const auto highlighted = drawEntry (skin, true, true, false, false);
    const juce::Colour fill (PresetLookAndFeel::highlightedEntryColour);

    // (1, 1) and (198, 28) are the inner corners of a 200 by 30 entry inset by one pixel; the
    // exact fill colour at a corner shows it is not rounded, and (0, 0) and (199, 15) show the
    // margin stays blue.
    EXPECT_EQ (highlighted.getPixelAt (1, 1), fill) << "square corner";
    EXPECT_EQ (highlighted.getPixelAt (198, 28), fill);
    EXPECT_EQ (highlighted.getPixelAt (0, 0), background);
    EXPECT_EQ (highlighted.getPixelAt (199, 15), background);

    // The same highlighted entry when it is inactive must leave all 200 columns blue.
    EXPECT_FALSE (drawnIn (drawEntry (skin, false, true, false, false), 0, 200)) << "a disabled entry is not filled";
}

TEST (PresetLookAndFeel, theTickHasItsOwnColumnAndTextsStartAfterItTicked)
{
    PresetLookAndFeel skin;
    // The one-pixel margin plus 5 puts the tick column at 6; with a width of 18 it covers the
    // columns 6 to 23, and columnEnd is 24.
    const int columnStart = 1 + 5, columnEnd = columnStart + 18;

    EXPECT_TRUE (drawnIn (drawEntry (skin, true, false, true, false), columnStart, columnEnd));
    // An unticked entry without text draws nothing, so any ink found on the line above comes from
    // the tick alone.
    EXPECT_FALSE (drawnIn (drawEntry (skin, true, false, false, false), 0, 200));

    const auto ticked = drawEntry (skin, true, false, true, false, "Warm");
    const auto plain = drawEntry (skin, true, false, false, false, "Warm");
    // Even unticked, the text starts at or after column 24, so the tick's column is kept free.
    EXPECT_GE (firstDrawnColumn (plain), columnEnd);
    // No ink between the tick column and the place where the plain text starts, so ticked text
    // does not start any earlier.
    EXPECT_FALSE (drawnIn (ticked, columnEnd, firstDrawnColumn (plain))) << "the same text start, ticked or not";
}

TEST (PresetLookAndFeel, aSubMenuEntryEndsInAWhiteChevron)
{
    PresetLookAndFeel skin;
    const auto entry = drawEntry (skin, true, false, false, true);
    // The arrow's width is 0.6 times the menu font's ascent, truncated; the right edge is 200
    // minus the one-pixel margin minus 5, which is 194.
    const auto arrowWidth = (int) (0.6f * skin.getPopupMenuFont().getAscent());
    const int rightEdge = 200 - 1 - 5;

    EXPECT_TRUE (drawnIn (entry, rightEdge - arrowWidth, rightEdge));
    EXPECT_FALSE (drawnIn (entry, 0, rightEdge - arrowWidth - 1)) << "the stroke may reach a pixel left of the arrow";
    EXPECT_FALSE (drawnIn (drawEntry (skin, true, false, false, false), 0, 200));

    // The chevron's strokes are white where they are solid.
    bool anyWhite = false;
    // Only the arrow's columns are searched; one exactly white pixel is enough, since the
    // antialiased edges blend with the blue.
    for (int x = rightEdge - arrowWidth; x < rightEdge; ++x)
        for (int y = 0; y < 30; ++y)
            anyWhite |= entry.getPixelAt (x, y) == juce::Colours::white;
    EXPECT_TRUE (anyWhite);
}

TEST (PresetLookAndFeel, theMenuIsAFlatWarmGreyPanel)
{
    PresetLookAndFeel skin;
    juce::Image image (juce::Image::ARGB, 40, 20, true);
    {
        juce::Graphics g (image);
        // The three points tested below lie near two opposite corners and at the centre of the 40
        // by 20 panel.
        skin.drawPopupMenuBackground (g, 40, 20);
    }

    for (const auto& [x, y] : { std::pair { 1, 1 }, { 38, 18 }, { 20, 10 } })
        EXPECT_EQ (image.getPixelAt (x, y), juce::Colour (PresetLookAndFeel::menuBackgroundColour));
    // The colour id is also checked against a literal, so the colour the framework looks up and
    // the colour that is painted are each pinned.
    EXPECT_EQ (skin.findColour (juce::PopupMenu::backgroundColourId), juce::Colour (0xff3d392e));
}

TEST (PresetLookAndFeel, theBoxIsSeeThroughWithItsTextInTheDisplayFont)
{
    PresetLookAndFeel skin;
    juce::ComboBox box;
    box.setLookAndFeel (&skin);
    box.setBounds (100, 40, 300, 60);

    const auto font = skin.getComboBoxFont (box);
    // The box is 60 units high; its font is expected at 36, while displayFont itself stays at 14.
    EXPECT_FLOAT_EQ (font.getHeight(), 36.0f);
    EXPECT_EQ (font.getTypefaceName(), skin.displayFont().getTypefaceName());
    EXPECT_EQ (font.getTypefaceName(), "Sora");
    EXPECT_FLOAT_EQ (skin.displayFont().getHeight(), 14.0f);

    juce::Image image (juce::Image::ARGB, 300, 60, true);
    {
        juce::Graphics g (image);
        // Red is painted first, so any fill or outline from the box would replace it at the corner
        // or at the centre.
        g.fillAll (juce::Colours::red);
        box.paintEntireComponent (g, false);
    }
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (image.getPixelAt (150, 30), juce::Colours::red) << "no fill and no outline";

    juce::Label unused;
    // The Label is only there because the call needs one.
    const auto options = skin.getOptionsForComboBoxPopupMenu (box, unused);
    EXPECT_EQ (options.getMinimumWidth(), 800);
    // Compared with the box's bounds (100, 40, 300, 60), the expected area starts 50 units further
    // right and is 200 wider, with the same top and height.
    EXPECT_EQ (options.getTargetScreenArea(), juce::Rectangle<int> (150, 40, 500, 60));
    EXPECT_EQ (options.getTargetComponent(), nullptr);

    // Detaches the skin before the test ends, since the skin was only borrowed by the box.
    box.setLookAndFeel (nullptr);
}

namespace
{
/** Where a text drawn in a box lies: the rows and columns with ink, and the
    highest ink among its last few columns (an ellipsis is low). */
struct InkExtent
{
    // Every field stays -1 until a pixel of ink is found.
    int top = -1, bottom = -1, left = -1, right = -1;
    // The smallest y with ink in the last five columns (ink.right - 4 to ink.right); the dots of
    // an ellipsis sit low, so their top is far below ink.top.
    int topOfLastColumns = -1;

    int height() const { return bottom - top + 1; }
};

/** The preset box at its size in design units, showing `text` (or the
    framework's text when nothing is selected), drawn over blue. */
juce::Image drawBox (PresetLookAndFeel& skin, const juce::String& text)
{
    juce::ComboBox box;
    box.setLookAndFeel (&skin);
    box.setTextWhenNothingSelected ("No Preset Selected");
    box.setBounds (0, 0, 350, 120);
    // dontSendNotification sets the text without queuing a change message for listeners.
    box.setText (text, juce::dontSendNotification);

    juce::Image image (juce::Image::ARGB, 350, 120, true);
    {
        juce::Graphics g (image);
        g.fillAll (background);
        box.paintEntireComponent (g, false);
    }
    // Detached before the box and the skin go out of scope.
    box.setLookAndFeel (nullptr);
    return image;
}

/** Where the box's text lies when the box shows `text`. */
InkExtent inkOfBoxShowing (PresetLookAndFeel& skin, const juce::String& text)
{
    const auto image = drawBox (skin, text);

    // Left of the framework's arrow, which lies in the box's last 30 units.
    const int textRight = 350 - 30;
    // The text is white (half as bright with nothing selected); the background has no red.
    const auto isInk = [&] (int x, int y) { return image.getPixelAt (x, y).getRed() > 90; };

    InkExtent ink;
    // Column by column: left is fixed at the first column with ink, right moves on to the last
    // one, and top and bottom keep the extremes.
    for (int x = 0; x < textRight; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (isInk (x, y))
            {
                ink.top = ink.top < 0 ? y : std::min (ink.top, y);
                ink.bottom = std::max (ink.bottom, y);
                ink.left = ink.left < 0 ? x : ink.left;
                ink.right = x;
            }

    // For example, right = 200 scans 196 to 200; std::max keeps the start at 0 when the text ends
    // within the first four columns.
    for (int x = std::max (0, ink.right - 4); x <= ink.right; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (isInk (x, y) && (ink.topOfLastColumns < 0 || y < ink.topOfLastColumns))
                ink.topOfLastColumns = y;

    return ink;
}
} // namespace

TEST (PresetLookAndFeel, aNameShowsOnOneLineInsideTheBoxShrunkToAReadableSizeThenCutWithAnEllipsis)
{
    PresetLookAndFeel skin;
    juce::ComboBox sizing;
    const auto fullSize = skin.getComboBoxFont (sizing);
    // 350 - 30 - 10 = 310 units of width for the text.
    const auto textWidth = 350.0f - 30.0f - 2.0f * 5.0f; // the label, less its border
    const auto minimumHeight = PresetLookAndFeel::minimumComboBoxFontHeight;
    ASSERT_GE (minimumHeight, 20.0f) << "readable in the first, half-size window";
    ASSERT_LT (minimumHeight, fullSize.getHeight());

    // Capitals alone: the ink's height is the capital height of the size drawn.
    const auto capitalHeight = inkOfBoxShowing (skin, "WARM BUS").height();
    // Scales the measured capital height to the minimum size; for example, 26 units at a full
    // height of 36 and a minimum of 20 gives 26 × 20 / 36 ≈ 14.4.
    const auto smallestCapitalHeight = capitalHeight * minimumHeight / fullSize.getHeight();

    const juce::String shrunk = "WARM BUS GLUE FOR DRUMS";
    const juce::String cut = "WARM BUS GLUE FOR THE DRUM ROOM OVERHEADS AND TOMS";
    auto atMinimum = fullSize;
    atMinimum.setHeight (minimumHeight);
    // These assertions pin the two names: shrunk is too wide at the full size but fits at the
    // minimum, and cut is too wide even at the minimum.
    ASSERT_GT (fullSize.getStringWidthFloat (shrunk), textWidth);
    ASSERT_LT (atMinimum.getStringWidthFloat (shrunk), textWidth);
    ASSERT_GT (atMinimum.getStringWidthFloat (cut), textWidth);

    const auto shrunkInk = inkOfBoxShowing (skin, shrunk);
    // The 1-unit slack allows for antialiased rows at the edges of the ink.
    EXPECT_LT (shrunkInk.height(), capitalHeight - 1) << "smaller than the full size";
    EXPECT_GE (shrunkInk.height(), smallestCapitalHeight - 1) << "one line, no smaller than the minimum";
    // The last columns reach the capital height, so they end in a letter and not in dots.
    EXPECT_LE (shrunkInk.topOfLastColumns, shrunkInk.top + 1) << "the whole name, no ellipsis";

    const auto cutInk = inkOfBoxShowing (skin, cut);
    EXPECT_NEAR (cutInk.height(), smallestCapitalHeight, 1.5f) << "one line at the minimum size";
    // The top of the last columns lies below the middle of the text, as the dots of an ellipsis
    // do.
    EXPECT_GT (cutInk.topOfLastColumns, cutInk.top + cutInk.height() / 2) << "it ends in an ellipsis";

    // Nothing selected: the framework's text, on one line too.
    const auto placeholderInk = inkOfBoxShowing (skin, {});
    EXPECT_GT (placeholderInk.height(), 0);
    EXPECT_LE (placeholderInk.height(), (int) fullSize.getHeight());

    for (const auto& ink : { shrunkInk, cutInk, placeholderInk })
    {
        EXPECT_GE (ink.left, 1);
        EXPECT_LT (ink.right, 350 - 30) << "inside the field, clear of the arrow";
        // The middle of the 120-unit box is 60; the ink must stay within half the full font height
        // of it, with 2 units of slack.
        EXPECT_GT (ink.top, 60 - (int) fullSize.getHeight() / 2 - 2) << "centred in the box";
        EXPECT_LT (ink.bottom, 60 + (int) fullSize.getHeight() / 2 + 2);
    }
}

namespace
{
/** Preset names in the scripts users name presets in, with names of the same
    length in one script: drawn as rows of missing-glyph marks, those look
    alike. */
const char* const namesInManyScripts[] = {
    "Warm Tape", "Crème Brûlée Drive",                 // Latin, accented Latin
    "Москва Fuzz", "Тёплый", "Мягкий",                 // Cyrillic
    "Ελληνικό Drive", "Ζεστό", "Ψυχρό",                // Greek
    "ウォーム", "テープ", "ドライ", "歪み", "日本語 プリセット", // Japanese
};

/** A code point that no font has: drawn as the missing-glyph mark. */
constexpr juce::juce_wchar unassignedCharacter = 0x10fffd;

/** One character in the skin's display font at the box's text height, white
    on black. */
juce::Image drawCharacter (PresetLookAndFeel& skin, juce::juce_wchar character)
{
    juce::Image image (juce::Image::ARGB, 60, 50, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    g.setColour (juce::Colours::white);
    // Drawn at the box's own text height, with its baseline at y = 40 in a 60 by 50 image.
    g.setFont (skin.displayFont().withHeight (PresetLookAndFeel::comboBoxFontHeight));
    g.drawSingleLineText (juce::String::charToString (character), 5, 40);
    return image;
}

bool samePixels (const juce::Image& first, const juce::Image& second)
{
    for (int y = 0; y < first.getHeight(); ++y)
        for (int x = 0; x < first.getWidth(); ++x)
            if (first.getPixelAt (x, y) != second.getPixelAt (x, y))
                return false;
    // Returns false at the first pixel that differs; all images compared here come from the same
    // helper, so they have the same size.
    return first.getBounds() == second.getBounds();
}

} // namespace

TEST (PresetLookAndFeel, everyCharacterOfNamesInLatinCyrillicGreekAndJapaneseIsDrawnFromAGlyphOfItsOwn)
{
    PresetLookAndFeel skin;
    const auto missingMark = drawCharacter (skin, unassignedCharacter);
    // If the mark looked like a blank space, the checks below could not tell a missing glyph from
    // a real one.
    ASSERT_FALSE (samePixels (missingMark, drawCharacter (skin, ' '))) << "a character no font has shows the mark";

    for (const auto* name : namesInManyScripts)
    {
        const auto text = juce::String::fromUTF8 (name);
        // The character pointer steps one code point at a time, so each Cyrillic, Greek or
        // Japanese character is tested on its own.
        for (auto character = text.getCharPointer(); ! character.isEmpty(); ++character)
        {
            // Spaces draw no ink, so they say nothing about whether a glyph exists.
            if (*character != ' ')
            {
                EXPECT_FALSE (samePixels (drawCharacter (skin, *character), missingMark))
                    << text << ": U+" << juce::String::toHexString ((int) *character) << " is drawn as the missing-glyph mark";
            }
        }
    }
}

TEST (PresetLookAndFeel, differentNamesInAnyScriptGiveDifferentPicturesInTheBoxAndTheMenu)
{
    PresetLookAndFeel skin;
    struct Drawn
    {
        juce::String name;
        juce::Image box, menuRow;
    };
    std::vector<Drawn> drawn;
    for (const auto* name : namesInManyScripts)
    {
        const auto text = juce::String::fromUTF8 (name);
        drawn.push_back ({ text, drawBox (skin, text), drawEntry (skin, true, false, false, false, text) });
    }

    // 13 names give 78 pairs, and each pair is compared in the box and in the menu row.
    for (size_t i = 0; i < drawn.size(); ++i)
        for (size_t j = i + 1; j < drawn.size(); ++j)
        {
            SCOPED_TRACE (drawn[i].name + " / " + drawn[j].name);
            EXPECT_FALSE (samePixels (drawn[i].box, drawn[j].box));
            EXPECT_FALSE (samePixels (drawn[i].menuRow, drawn[j].menuRow));
        }
}
