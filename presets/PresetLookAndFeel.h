#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The preset box's skin: a see-through box with its text in the display font,
    and a flat warm-grey drop-down with white entries. The combo box hands it on
    to the menus it opens. The box's text always stays on one line inside the
    box: a long name is drawn smaller, down to a readable size, and then cut
    with an ellipsis. */
class PresetLookAndFeel : public juce::LookAndFeel_V4
{
public:
    static constexpr float comboBoxFontHeight = 36.0f;
    // Two thirds of the full size: 12 pixels in the first, half-size window.
    static constexpr float minimumComboBoxFontHeight = 24.0f;
    static constexpr juce::uint32 menuBackgroundColour = 0xff4b473d;
    static constexpr juce::uint32 highlightedEntryColour = 0xff3d392e;

    PresetLookAndFeel();
    ~PresetLookAndFeel() override;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;

    juce::Font getComboBoxFont (juce::ComboBox& box) override;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    /** The box's label: the preset's name. */
    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    void drawComboBoxTextWhenNothingSelected (juce::Graphics& g, juce::ComboBox& box, juce::Label& label) override;

    /** `font`, made smaller when `text` is wider than `width` at its height,
        but never below minimumComboBoxFontHeight. */
    static juce::Font fontToFit (const juce::String& text, juce::Font font, float width);

    /** The embedded display font at the framework's default height. */
    juce::Font displayFont() const;

private:
    /** `text` on one line in the label's text area, as small as it must be
        (within the limit), and cut with an ellipsis if still too wide. */
    void drawOneLineInLabel (juce::Graphics& g, const juce::String& text, juce::Label& label);

    const float cornerSize = 0.0f;

    // Made once from the embedded font: the face is the same for every entry
    // and every box, and one face keeps the framework's glyph cache warm.
    juce::Typeface::Ptr displayTypeface;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLookAndFeel)
};
