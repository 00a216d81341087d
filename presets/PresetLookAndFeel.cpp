/*
 * Skins the preset box and its drop-down. One typeface is made from the embedded font when the
 * object is built, and every drawing method takes its font from it through displayFont. Menu
 * entries draw a tick area on the left, an optional sub-menu arrow on the right and one line of
 * text between them. The box's own text goes through drawOneLineInLabel, which shrinks the font
 * with fontToFit and then lets drawText cut whatever still does not fit.
 */
#include "presets/PresetLookAndFeel.h"

#include "UiResources.h"

#if JUCE_LINUX || JUCE_BSD
 #include "presets/FallbackTypeface.h"
#endif

namespace
{
/** The embedded display face. It has Latin letters only: on Linux the
    characters it lacks are drawn from installed fonts. Other systems draw
    with the framework's typeface of the embedded face alone. */
juce::Typeface::Ptr makeDisplayTypeface()
{
#if JUCE_LINUX || JUCE_BSD
    constexpr int semiBold = 600; // the embedded face's weight (its own tables misstate it)
    return new FallbackTypeface (UiResources::SoraSemiBold_otf, (size_t) UiResources::SoraSemiBold_otfSize, semiBold);
#else
    return juce::Typeface::createSystemTypefaceFor (UiResources::SoraSemiBold_otf,
                                                    (size_t) UiResources::SoraSemiBold_otfSize);
#endif
}
} // namespace

PresetLookAndFeel::PresetLookAndFeel() : displayTypeface (makeDisplayTypeface())
{
    // Zero alpha in the outline and background leaves the box see-through over whatever lies
    // behind it.
    setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::PopupMenu::backgroundColourId, juce::Colour (highlightedEntryColour));
}

PresetLookAndFeel::~PresetLookAndFeel() = default;

juce::Font PresetLookAndFeel::displayFont() const
{
    return juce::Font (displayTypeface);
}

void PresetLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    g.setColour (juce::Colour (menuBackgroundColour));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerSize);
}

void PresetLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                           bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                           const juce::String& text, const juce::String&, const juce::Drawable*,
                                           const juce::Colour*)
{
    // The preset menu has no separators, icons or shortcut keys.
    if (isSeparator)
        return;

    // The one-pixel inset on each side keeps the highlights of neighbouring entries from touching.
    auto r = area.reduced (1);

    if (isHighlighted && isActive)
    {
        g.setColour (juce::Colour (highlightedEntryColour));
        g.fillRoundedRectangle (r.toFloat(), cornerSize);
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        // Disabled entries (an empty folder, "No Presets In Directory") stay white too.
        g.setColour (juce::Colours::white);
    }

    // The side padding is 5 pixels, or a twentieth of the width for narrow entries: an area 60
    // wide gets 3.
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    auto font = displayFont();
    // This only caps the height, never raises it, so the entries are never taller than the box's
    // own text.
    if (font.getHeight() > comboBoxFontHeight)
        font.setHeight (comboBoxFontHeight);
    g.setFont (font);

    // The 18 pixels are reserved whether or not the entry is ticked, so ticked and unticked names
    // line up.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), 18)).toFloat();

    if (isTicked)
    {
        const auto tick = getTickShape (1.0f);
        // The tick is fitted into the icon area, inset by a fifth of its width on each side: a
        // width of 18 leaves a space 10.8 wide.
        g.fillPath (tick, tick.getTransformToScaleToFit (iconArea.reduced (iconArea.getWidth() / 5.0f, 0.0f), true));
    }

    if (hasSubMenu)
    {
        // The arrow's size follows the menu font's ascent: an ascent of 15 gives a chevron 9 tall
        // and 5.4 wide, stroked 2 pixels thick and centred vertically.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto arrowArea = r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowH));
        const auto x = (float) arrowArea.getX();
        const auto centreY = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.startNewSubPath (x, centreY - arrowH * 0.5f);
        arrow.lineTo (x + arrowH * 0.6f, centreY);
        arrow.lineTo (x, centreY + arrowH * 0.5f);
        g.strokePath (arrow, juce::PathStrokeType (2.0f));
    }

    // The 3-pixel gap keeps the text off the arrow or the right edge; with one line allowed,
    // drawFittedText squashes or shortens longer names.
    r.removeFromRight (juce::jmin (r.getWidth(), 3));
    g.drawFittedText (text, r, juce::Justification::centredLeft, 1);
}

juce::Font PresetLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    auto font = displayFont();
    font.setHeight (comboBoxFontHeight);
    return font;
}

juce::PopupMenu::Options PresetLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    // The menu is at least 800 wide and is placed against a 500-wide area that starts 50 pixels in
    // from the box's left edge and spans the box's height.
    const auto boxOnScreen = box.getScreenBounds();
    return juce::PopupMenu::Options()
        .withMinimumWidth (800)
        .withTargetScreenArea ({ boxOnScreen.getX() + 50, boxOnScreen.getY(), 500, boxOnScreen.getHeight() });
}

void PresetLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A disabled box shows its text at half opacity.
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    drawOneLineInLabel (g, label.getText(), label);
}

void PresetLookAndFeel::drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label)
{
    g.setColour (findColour (juce::ComboBox::textColourId).withMultipliedAlpha (0.5f));
    drawOneLineInLabel (g, box.getTextWhenNothingSelected(), label);
}

void PresetLookAndFeel::drawOneLineInLabel (juce::Graphics& g, const juce::String& text, juce::Label& label)
{
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setFont (fontToFit (text, getLabelFont (label), (float) area.getWidth()));
    g.drawText (text, area, label.getJustificationType(), true);
}

juce::Font PresetLookAndFeel::fontToFit (const juce::String& text, juce::Font font, float width)
{
    // For example, a name needing 600 pixels at height 36 in a 400-pixel area gets 36 × 400 / 600
    // × 0.99 = 23.76, which is raised to the minimum of 24; if it is still too wide, drawText cuts
    // it with an ellipsis.
    const auto neededWidth = font.getStringWidthFloat (text);
    if (neededWidth <= width)
        return font;

    // A text's width grows with its height. A hair smaller than exact, so
    // that rounding never cuts a name that fits.
    font.setHeight (juce::jmax (minimumComboBoxFontHeight, font.getHeight() * width / neededWidth * 0.99f));
    return font;
}
