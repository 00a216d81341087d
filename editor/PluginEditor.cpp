/*
 * Builds the plug-in's window. The constructor creates each control, gives it a skin and image,
 * binds it to a parameter in the processor's tree and restores the remembered window size. Each
 * control has a fixed rectangle in the 926 x 1200 design space; resized() places it there and
 * scales it by the window width over the design width, and stores that ratio when a settings file
 * may be used. The Type buttons form one radio group whose clicks show the matching picture in one
 * shared area. The destructor detaches every skin before the skins are destroyed.
 */
#include "editor/PluginEditor.h"

#include "controls/EmbeddedImages.h"
#include "presets/PresetBarActions.h"

// The processor declares this and the editor's side defines it, so that the
// processor builds without any of the editor's code.
juce::AudioProcessorEditor* ZorudadadAudioProcessor::createEditor()
{
    // Decoding the editor's 36 MiB of film strips one after the other is most
    // of the time it takes to open; decoded together beforehand, they are
    // waiting in the image cache.
    EmbeddedImages::decodeAllAhead();
    // The caller takes ownership of the returned editor.
    return new ZorudadadAudioProcessorEditor (*this);
}

// The meters keep references to this processor's left and right output levels, so those must stay
// alive as long as the editor.
ZorudadadAudioProcessorEditor::ZorudadadAudioProcessorEditor (ZorudadadAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      backgroundImage (EmbeddedImages::background()),
      presetBox (*p.presetManager),
      indicatorStrip (p.driveIndicator, 1.0f),
      leftMeter (p.outputLevelLeft),
      rightMeter (p.outputLevelRight)
{
    // Set on the editor itself, this look reaches every child not given a skin of its own, such as
    // the two frequency knobs createSliders leaves without one.
    setLookAndFeel (&editorLookAndFeel);

    // The window was built with a 700 ms delay; tips now appear after 100 ms, drawn by the tooltip
    // skin.
    tooltipWindow.setMillisecondsBeforeTipAppears (100);
    tooltipWindow.setLookAndFeel (&customLookAndFeelTT);

    // Must run before attachSliders and restoreWindowSize: the slider members start out null, and
    // both the attachments and resized(), which setSize triggers, dereference them.
    createSliders();
    setUpIndicatorStrip();

    addAndMakeVisible (presetBox);
    presetBox.setLookAndFeel (&presetLookAndFeel);

    addAndMakeVisible (leftMeter);
    addAndMakeVisible (rightMeter);

    setUpPresetBar();
    setUpSwitches();

    // Pictures and Type buttons come before the attachments: a button
    // attachment's first update runs the click handler of the Type that is on,
    // and that handler shows the Type's picture.
    setUpTypePictures();
    setUpTypeButtons();
    attachButtons (*p.parameterTree);
    attachSliders (*p.parameterTree);

    // Last on purpose: setSize calls resized(), which places all 42 children and writes the size
    // back, so every control must already exist and be added.
    restoreWindowSize();
}

ZorudadadAudioProcessorEditor::~ZorudadadAudioProcessorEditor()
{
    // Every component lets go of its skin before any skin is destroyed: the
    // preset box's and the tooltip window's skins are declared after them, so
    // they would otherwise go first; so is the editor's own.
    setLookAndFeel (nullptr);
    presetBox.setLookAndFeel (nullptr);

    for (auto* slider : sliders())
        slider->setLookAndFeel (nullptr);

    tooltipWindow.setLookAndFeel (nullptr);
}

// Raw pointers into the unique_ptr members; before createSliders runs, every entry is null.
std::array<juce::Slider*, 14> ZorudadadAudioProcessorEditor::sliders()
{
    // In the order the destructor releases their skins.
    return { driveSlider.get(), outpSlider.get(), SdriveSlider.get(), reduxSlider.get(),
             LFSlider.get(), MFSlider.get(), HFSlider.get(), LFFreqSlider.get(), HFFreqSlider.get(),
             intrimSlider.get(), outtrimSlider.get(), drymixSlider.get(), lpSlider.get(), hpSlider.get() };
}

// Index i is Type A + i here, in typeButtons() and in EmbeddedImages::typePicture and typeKey, so
// one index names a Type's button, picture and images.
std::array<juce::ImageComponent*, 8> ZorudadadAudioProcessorEditor::typePictures()
{
    return { &typeAPicture, &typeBPicture, &typeCPicture, &typeDPicture,
             &typeEPicture, &typeFPicture, &typeGPicture, &typeHPicture };
}

std::array<Machinetogglebutton*, 8> ZorudadadAudioProcessorEditor::typeButtons()
{
    return { &typeAButton, &typeBButton, &typeCButton, &typeDButton,
             &typeEButton, &typeFButton, &typeGButton, &typeHButton };
}

// Makes the 14 knobs, adds them and gives each its skin and suffix. Four are plain sliders, drive
// dragged sideways and the rest up and down; ten are FadeinPopupSlider, all dragged up and down.
void ZorudadadAudioProcessorEditor::createSliders()
{
    struct KnobSetUp
    {
        juce::Slider& slider;
        juce::LookAndFeel* skin; // null: the framework's own look
        // Put after the number in the slider's value text.
        const char* suffix;
    };

    const auto makeKnob = [] (const char* name, juce::Slider::SliderStyle style)
    {
        auto knob = std::make_unique<juce::Slider> (name);
        knob->setSliderStyle (style);
        knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        return knob;
    };

    const auto makePopupKnob = []
    {
        return std::make_unique<FadeinPopupSlider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
    };

    driveSlider = makeKnob ("driveKnob", juce::Slider::RotaryHorizontalDrag);
    outpSlider = makeKnob ("outpKnob", juce::Slider::RotaryVerticalDrag);
    reduxSlider = makeKnob ("reduxKnob", juce::Slider::RotaryVerticalDrag);
    SdriveSlider = makeKnob ("SdriveKnob", juce::Slider::RotaryVerticalDrag);
    drymixSlider = makePopupKnob();
    LFSlider = makePopupKnob();
    MFSlider = makePopupKnob();
    HFSlider = makePopupKnob();
    LFFreqSlider = makePopupKnob();
    HFFreqSlider = makePopupKnob();
    intrimSlider = makePopupKnob();
    outtrimSlider = makePopupKnob();
    lpSlider = makePopupKnob();
    hpSlider = makePopupKnob();

    // Added in this order, so a later knob lies above an earlier one where they overlap.
    const KnobSetUp knobs[] {
        { *driveSlider, &customLookAndFeelA, "" },
        { *outpSlider, &customLookAndFeelC, "" },
        { *reduxSlider, &customLookAndFeelD, "" },
        { *SdriveSlider, &customLookAndFeelD, "" },
        { *drymixSlider, &customLookAndFeelD, " %" },
        { *LFSlider, &customLookAndFeelE, " dB" },
        { *MFSlider, &customLookAndFeelE, " dB" },
        { *HFSlider, &customLookAndFeelE, " dB" },
        { *LFFreqSlider, nullptr, " Hz" },
        { *HFFreqSlider, nullptr, " Hz" },
        { *intrimSlider, &customLookAndFeelBI, " dB" },
        { *outtrimSlider, &customLookAndFeelBI, " dB" },
        { *lpSlider, &customLookAndFeelREV, " Hz" },
        { *hpSlider, &customLookAndFeelKn, " Hz" },
    };

    for (const auto& knob : knobs)
    {
        addAndMakeVisible (knob.slider);

        // Without a skin the knob keeps the look it inherits from the editor.
        if (knob.skin != nullptr)
            knob.slider.setLookAndFeel (knob.skin);

        knob.slider.setTextValueSuffix (knob.suffix);
    }

    // These two name parameters that do not exist, so no attachment gives
    // them a double-click value.
    lpSlider->setDoubleClickReturnValue (true, 1.0);
    hpSlider->setDoubleClickReturnValue (true, 1.0);
}

// The strip shows one of 60 frames of the drive indicator image and redraws on its own timer at
// the film strips' shared refresh interval.
void ZorudadadAudioProcessorEditor::setUpIndicatorStrip()
{
    indicatorStrip.filmStripImage = EmbeddedImages::driveIndicatorStrip();
    indicatorStrip.numFrames = 60;
    indicatorStrip.startTimer (FilmStripComponent::stripRefreshMs);
    // Made visible before adding, so addChildComponent, which leaves visibility as it is, gives
    // the same result as addAndMakeVisible.
    indicatorStrip.setVisible (true);
    addChildComponent (indicatorStrip);
}

void ZorudadadAudioProcessorEditor::setUpPresetBar()
{
    struct PresetButtonSetUp
    {
        ZizevIzorozuSimpleButton& button;
        juce::Image image;
        std::function<void()> action;
    };

    // Each action hands the editor's preset box to PresetBarActions; the lambdas capture this, and
    // the buttons that hold them are members, so they go with the editor.
    const PresetButtonSetUp buttons[] {
        { saveButton, EmbeddedImages::saveButton(),
          [this] { PresetBarActions::savePreset (presetBox); } },
        { deleteButton, EmbeddedImages::deleteButton(),
          [this] { PresetBarActions::deleteSelectedPreset (presetBox); } },
        { previousPresetButton, EmbeddedImages::previousButton(),
          [this] { PresetBarActions::selectPreviousPreset (presetBox); } },
        { nextPresetButton, EmbeddedImages::nextButton(),
          [this] { PresetBarActions::selectNextPreset (presetBox); } },
    };

    for (const auto& setUp : buttons)
    {
        setUp.button.buttonImage = setUp.image;
        setUp.button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setUp.button.onClick = setUp.action;
        addAndMakeVisible (setUp.button);
    }
}

void ZorudadadAudioProcessorEditor::setUpSwitches()
{
    // smButton and sm2Button share one image; the image cache decodes it once.
    const auto smallSwitch = EmbeddedImages::smallKey();

    AGButton.buttonImage = EmbeddedImages::autoGainKey();
    smButton.buttonImage = smallSwitch;
    sm2Button.buttonImage = smallSwitch;
    powerButton.buttonImage = EmbeddedImages::powerSwitch();

    for (auto* toggle : { &AGButton, &smButton, &sm2Button, &powerButton })
        addAndMakeVisible (*toggle);
}

// Each picture is added, then hidden; the Type buttons' attachments later show the one whose Type
// is on.
void ZorudadadAudioProcessorEditor::setUpTypePictures()
{
    const auto pictures = typePictures();

    for (size_t i = 0; i < pictures.size(); ++i)
    {
        pictures[i]->setImage (EmbeddedImages::typePicture ((int) i));
        addAndMakeVisible (*pictures[i]);
    }

    for (auto* picture : pictures)
        picture->setVisible (false);
}

// The eight Type buttons toggle on click and share radio group 42, so turning one on turns the
// others off; each click reports its own index, captured by value, to typeButtonClicked.
void ZorudadadAudioProcessorEditor::setUpTypeButtons()
{
    const auto buttons = typeButtons();

    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto& button = *buttons[i];
        button.buttonImage = EmbeddedImages::typeKey ((int) i);
        button.setClickingTogglesState (true);
        button.setRadioGroupId (typeRadioGroupId);
        addAndMakeVisible (button);
        button.onClick = [this, i] { typeButtonClicked (i); };
    }
}

// A button that turned off hides only its own picture. One that turned on shows its picture and
// hides the other seven: for Type C, index 2, only typeCPicture stays visible, whatever was shown
// before.
void ZorudadadAudioProcessorEditor::typeButtonClicked (size_t typeIndex)
{
    const auto pictures = typePictures();

    if (! typeButtons()[typeIndex]->getToggleState())
    {
        pictures[typeIndex]->setVisible (false);
        return;
    }

    for (size_t i = 0; i < pictures.size(); ++i)
        pictures[i]->setVisible (i == typeIndex);
}

// Binds each toggle to the parameter of the given ID in the processor's tree; the attachment sets
// the button from the parameter at once and then keeps both in step.
void ZorudadadAudioProcessorEditor::attachButtons (juce::AudioProcessorValueTreeState& tree)
{
    const auto attach = [&tree] (const char* parameterID, juce::Button& button)
    {
        return std::make_unique<ButtonAttachment> (tree, parameterID, button);
    };

    typeAButtonAttachment = attach ("typeAbutton", typeAButton);
    typeBButtonAttachment = attach ("typeBbutton", typeBButton);
    typeCButtonAttachment = attach ("typeCbutton", typeCButton);
    typeDButtonAttachment = attach ("typeDbutton", typeDButton);
    typeEButtonAttachment = attach ("typeEbutton", typeEButton);
    typeFButtonAttachment = attach ("typeFbutton", typeFButton);
    typeGButtonAttachment = attach ("typeGbutton", typeGButton);
    typeHButtonAttachment = attach ("typeHbutton", typeHButton);
    AGButtonAttachment = attach ("AGButton", AGButton);
    smButtonAttachment = attach ("smButton", smButton);
    sm2ButtonAttachment = attach ("sm2Button", sm2Button);
    powerButtonAttachment = attach ("powerButton", powerButton);
}

// Each attachment sets its knob's range and value from the parameter and then keeps them in step;
// the members keep the attachments alive.
void ZorudadadAudioProcessorEditor::attachSliders (juce::AudioProcessorValueTreeState& tree)
{
    const auto attach = [&tree] (const char* parameterID, juce::Slider& slider)
    {
        return std::make_unique<SliderAttachment> (tree, parameterID, slider);
    };

    LFSliderAttachment = attach ("LFKnob", *LFSlider);
    MFSliderAttachment = attach ("MFKnob", *MFSlider);
    HFSliderAttachment = attach ("HFKnob", *HFSlider);
    LFFreqSliderAttachment = attach ("LFFreqKnob", *LFFreqSlider);
    HFFreqSliderAttachment = attach ("HFFreqKnob", *HFFreqSlider);
    driveSliderAttachment = attach ("driveKnob", *driveSlider);
    SdriveSliderAttachment = attach ("SdriveKnob", *SdriveSlider);
    outpSliderAttachment = attach ("outPKnob", *outpSlider);
    reduxSliderAttachment = attach ("reduxKnob", *reduxSlider);
    intrimSliderAttachment = attach ("intrimKnob", *intrimSlider);
    outtrimSliderAttachment = attach ("outtrimKnob", *outtrimSlider);
    drymixSliderAttachment = attach ("drymixKnob", *drymixSlider);
    // No parameter has these IDs: the attachments bind nothing and the two
    // knobs, which lie outside the window, stay unbound.
    lpSliderAttachment = attach ("lpKnob", *lpSlider);
    hpSliderAttachment = attach ("hpKnob", *hpSlider);
}

// Order matters: the storage options are set before removeRefusedSettingsFiles, which runs before
// anything opens a settings file. The constrainer gets its aspect ratio and limits before
// setResizable and setSize, so the window stays between 308 x 400 and 926 x 1200 at the design's
// shape. A stored '0.5' opens at 463 x 600.
void ZorudadadAudioProcessorEditor::restoreWindowSize()
{
    const auto storageOptions = EditorSizeSetting::storageOptions();
    appProperties.setStorageParameters (storageOptions);
    settingsFilesAreSafe = EditorSizeSetting::removeRefusedSettingsFiles (storageOptions);

    getConstrainer()->setFixedAspectRatio (EditorSizeSetting::aspectRatio);
    getConstrainer()->setSizeLimits (EditorSizeSetting::minimumWidth, EditorSizeSetting::minimumHeight,
                                     designWidth, designHeight);

    // A null file (settings refused) or a bad stored value gives the default ratio 0.5.
    const auto ratio = EditorSizeSetting::legalRatio (editorSettingsFile());

    // Both flags true: the host may resize the window, and a corner resizer is added, drawn by
    // EditorLookAndFeel.
    setResizable (true, true);

    const auto size = EditorSizeSetting::windowSizeFor (ratio);
    setSize (size.x, size.y);
}

// getCommonSettings(true) falls back to the per-user file when the common one is read-only, which
// is why removeRefusedSettingsFiles checks both files.
juce::PropertiesFile* ZorudadadAudioProcessorEditor::editorSettingsFile()
{
    return settingsFilesAreSafe ? appProperties.getCommonSettings (true) : nullptr;
}

// The source rectangle is the full design area, so the background is scaled to whatever size the
// window has.
void ZorudadadAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.drawImage (backgroundImage, 0, 0, getWidth(), getHeight(), 0, 0, designWidth, designHeight, false);
}

// Only the width sets the scale, since the constrainer keeps the aspect ratio: a 463-pixel-wide
// window gives 0.5. The ratio is written on every resize, and the settings file saves it 3 s
// later.
void ZorudadadAudioProcessorEditor::resized()
{
    const auto scale = (float) getWidth() / (float) designWidth;

    if (auto* settings = editorSettingsFile())
        settings->setValue (EditorSizeSetting::key, (double) scale);

    const auto transform = juce::AffineTransform::scale (scale);

    for (auto& placement : childPlacements())
    {
        // Each child keeps its design-unit bounds and is scaled by the transform, so its own paint
        // and mouse code work in design units at any window size.
        placement.child.setBounds (placement.designBounds);
        placement.child.setTransform (transform);
    }
}

// 42 entries: the 14 knobs, 8 Type buttons, 4 switches, 4 preset buttons, the preset box, the
// indicator, 2 meters, and 8 Type pictures that share one rectangle and are shown one at a time.
std::array<ZorudadadAudioProcessorEditor::ChildPlacement, 42> ZorudadadAudioProcessorEditor::childPlacements()
{
    return { {
        { *driveSlider, { 114, 533, 465, 102 } },
        { *outpSlider, { 712, 542, 99, 84 } },
        { *SdriveSlider, { 412, 703, 129, 135 } },
        { *reduxSlider, { 540, 703, 129, 135 } },
        { *drymixSlider, { 662, 703, 129, 135 } },
        { *LFSlider, { 384, 910, 130, 130 } },
        { *MFSlider, { 535, 910, 130, 130 } },
        { *HFSlider, { 685, 910, 130, 130 } },
        { *intrimSlider, { 770, 38, 50, 50 } },
        { *outtrimSlider, { 840, 38, 50, 50 } },
        // Four knobs lie wholly right of the design area, never visible.
        { *LFFreqSlider, { 1308, 1108, 226, 245 } },
        { *HFFreqSlider, { 1308, 427, 226, 245 } },
        { *lpSlider, { 1185, 21, 75, 75 } },
        { *hpSlider, { 1099, 21, 75, 75 } },
        { typeAButton, { 105, 666, 129, 106 } },
        { typeBButton, { 230, 666, 129, 106 } },
        { typeCButton, { 105, 765, 129, 106 } },
        { typeDButton, { 230, 765, 129, 106 } },
        { typeEButton, { 105, 864, 129, 106 } },
        { typeFButton, { 230, 864, 129, 106 } },
        { typeGButton, { 105, 962, 129, 106 } },
        { typeHButton, { 230, 962, 129, 106 } },
        { AGButton, { 611, 534, 101, 105 } },
        { smButton, { 417, 682, 33, 35 } },
        { sm2Button, { 543, 682, 33, 35 } },
        { powerButton, { 9, 40, 88, 42 } },
        { saveButton, { 610, 30, 66, 133 } },
        { deleteButton, { 667, 30, 66, 133 } },
        { previousPresetButton, { 526, 32, 60, 120 } },
        { nextPresetButton, { 559, 32, 60, 120 } },
        { presetBox, { 184, 1, 350, 120 } },
        { indicatorStrip, { 184, 408, 231, 50 } },
        { leftMeter, { 634, 238, 73, 248 } },
        { rightMeter, { 716, 238, 73, 248 } },
        { typeAPicture, { 164, 255, 432, 224 } },
        { typeBPicture, { 164, 255, 432, 224 } },
        { typeCPicture, { 164, 255, 432, 224 } },
        { typeDPicture, { 164, 255, 432, 224 } },
        { typeEPicture, { 164, 255, 432, 224 } },
        { typeFPicture, { 164, 255, 432, 224 } },
        { typeGPicture, { 164, 255, 432, 224 } },
        { typeHPicture, { 164, 255, 432, 224 } },
    } };
}
