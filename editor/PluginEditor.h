#pragma once

#include "controls/CustomLookAndFeelTT.h"
#include "controls/FadeinPopupSlider.h"
#include "controls/FilmStripComponent.h"
#include "controls/KnobSkins.h"
#include "controls/Machinetogglebutton.h"
#include "controls/MeterComponent.h"
#include "controls/Retrotogglebutton.h"
#include "controls/ZizevIzorozuSimpleButton.h"
#include "editor/EditorLookAndFeel.h"
#include "editor/EditorSizeSetting.h"
#include "presets/PresetBox.h"
#include "presets/PresetLookAndFeel.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

/** The plug-in's window. Every control lives in a fixed 926 x 1200 design
    space and is scaled to the window by one uniform transform; the window
    keeps the design's aspect ratio and remembers its size ("sizeRatio").

    Created by the processor's createEditor on the message thread and deleted
    by the host's wrapper; it never outlives the processor. The members are in
    the order their construction and destruction rely on, and are public so
    that tests and tools can reach each control by its name. */
class ZorudadadAudioProcessorEditor : public juce::AudioProcessorEditor
{
public:
    static constexpr int designWidth = EditorSizeSetting::designWidth;
    static constexpr int designHeight = EditorSizeSetting::designHeight;
    static constexpr int typeRadioGroupId = 42;

    explicit ZorudadadAudioProcessorEditor (ZorudadadAudioProcessor& p);
    ~ZorudadadAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** A child with its rectangle in design units. */
    struct ChildPlacement
    {
        juce::Component& child;
        juce::Rectangle<int> designBounds;
    };

    /** The 42 children that resized() places, with their design rectangles. */
    std::array<ChildPlacement, 42> childPlacements();

    std::array<juce::ImageComponent*, 8> typePictures();
    std::array<Machinetogglebutton*, 8> typeButtons();
    std::array<juce::Slider*, 14> sliders();

    juce::Image backgroundImage;

    juce::ImageComponent typeAPicture { {} }, typeBPicture { {} }, typeCPicture { {} }, typeDPicture { {} },
                         typeEPicture { {} }, typeFPicture { {} }, typeGPicture { {} }, typeHPicture { {} };

    PresetBox presetBox;

    Machinetogglebutton typeAButton { "typeA Button" }, typeBButton { "typeB Button" },
                        typeCButton { "typeC Button" }, typeDButton { "typeD Button" },
                        typeEButton { "typeE Button" }, typeFButton { "typeF Button" },
                        typeGButton { "typeG Button" }, typeHButton { "typeH Button" };

    CustomLookAndFeelBI customLookAndFeelBI;
    CustomLookAndFeelREV customLookAndFeelREV;
    CustomLookAndFeelKn customLookAndFeelKn;
    CustomLookAndFeelA customLookAndFeelA;
    CustomLookAndFeelC customLookAndFeelC;
    CustomLookAndFeelD customLookAndFeelD;
    CustomLookAndFeelE customLookAndFeelE;

    // No parent: the tips show in a window of their own on the desktop.
    juce::TooltipWindow tooltipWindow { nullptr, 700 };
    CustomLookAndFeelTT customLookAndFeelTT;
    PresetLookAndFeel presetLookAndFeel;
    EditorLookAndFeel editorLookAndFeel; // the editor's own, for its corner resizer

    Retrotogglebutton AGButton { "AGButton" }, smButton { "smButton" }, sm2Button { "sm2Button" };

    ZizevIzorozuSimpleButton saveButton { "Save Button" }, deleteButton { "Delete Button" },
                             previousPresetButton { "Previous Preset Button" },
                             nextPresetButton { "Next Preset Button" };

    Retrotogglebutton powerButton { "powerButton" };

    std::unique_ptr<juce::Slider> driveSlider, outpSlider, SdriveSlider, reduxSlider;
    std::unique_ptr<FadeinPopupSlider> lpSlider, hpSlider, LFSlider, HFSlider, MFSlider, LFFreqSlider,
                                       HFFreqSlider, intrimSlider, outtrimSlider, drymixSlider;

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<ButtonAttachment> powerButtonAttachment, AGButtonAttachment, smButtonAttachment,
                                      sm2ButtonAttachment, typeAButtonAttachment, typeBButtonAttachment,
                                      typeCButtonAttachment, typeDButtonAttachment, typeEButtonAttachment,
                                      typeFButtonAttachment, typeGButtonAttachment, typeHButtonAttachment;

    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    std::unique_ptr<SliderAttachment> driveSliderAttachment, outpSliderAttachment, SdriveSliderAttachment,
                                      reduxSliderAttachment, lpSliderAttachment, hpSliderAttachment,
                                      LFSliderAttachment, HFSliderAttachment, MFSliderAttachment,
                                      LFFreqSliderAttachment, HFFreqSliderAttachment, intrimSliderAttachment,
                                      outtrimSliderAttachment, drymixSliderAttachment;

    FilmStripComponent indicatorStrip;
    MeterComponent leftMeter, rightMeter;

    // False while a settings file the framework must not read is in the way:
    // the window's size is then kept in memory only.
    bool settingsFilesAreSafe = false;
    juce::ApplicationProperties appProperties;

private:
    /** The settings file the editor reads and writes, or none. */
    juce::PropertiesFile* editorSettingsFile();

    void createSliders();
    void setUpIndicatorStrip();
    void setUpPresetBar();
    void setUpSwitches();
    void setUpTypePictures();
    void setUpTypeButtons();
    void attachButtons (juce::AudioProcessorValueTreeState& parameterTree);
    void attachSliders (juce::AudioProcessorValueTreeState& parameterTree);
    void restoreWindowSize();

    /** Shows the picture of a Type whose button turned on, hides it when it turned off. */
    void typeButtonClicked (size_t typeIndex);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZorudadadAudioProcessorEditor)
};
