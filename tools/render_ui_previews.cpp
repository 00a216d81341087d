// Renders the UI previews in docs/ui/: a contact sheet of every embedded image
// at 1:1, and the panel with the controls drawing themselves, once at the
// parameters' defaults and once in use. Also docs/preset-long-name-*.png: the
// editor itself, just after saving a preset under a long name, in the first
// window (463 x 600) and at full size.
//
//   scorvane_render_previews <repository root>

#include "controls/EmbeddedImages.h"
#include "controls/FadeinPopupSlider.h"
#include "controls/FilmStripComponent.h"
#include "controls/KnobSkins.h"
#include "controls/Machinetogglebutton.h"
#include "controls/MeterComponent.h"
#include "controls/Retrotogglebutton.h"
#include "controls/ZizevIzorozuSimpleButton.h"
#include "editor/PluginEditor.h"
#include "presets/PresetBarActions.h"
#include "processor/ParameterIDs.h"
#include "processor/PluginProcessor.h"
#include "tests/TemporaryHome.h"

#include <iostream>
#include <memory>

namespace
{
using Attachments = juce::AudioProcessorValueTreeState;
namespace ID = ParameterIDs;

// Typeface shared by every caption and by the panel's preset name; main loads it from the
// repository's font file before anything is drawn, so displayFont must not be called earlier.
juce::Typeface::Ptr displayFace;

juce::Font displayFont (float height)
{
    juce::Font font (displayFace);
    font.setHeight (height);
    return font;
}

/** The panel with its controls at their design rectangles, bound to a processor's parameters. */
class PanelPreview : public juce::Component
{
public:
    // The processor must stay alive for the panel's whole life, since the attachments bind its
    // parameter tree. Controls are all created and skinned first, and the attachments come last.
    // The type keys get their onClick before their attachments exist, so a toggle state pushed in
    // by an attachment can pass through the handler that shows the matching picture.
    explicit PanelPreview (ZorudadadAudioProcessor& processor)
        : indicator (processor.driveIndicator, 1.0f),
          leftMeter (processor.outputLevelLeft),
          rightMeter (processor.outputLevelRight)
    {
        // All design rectangles below are in this 926 x 1200 coordinate space, which paint also
        // uses for the background and name text.
        setSize (926, 1200);
        auto& tree = *processor.parameterTree;

        // The call order fixes each knob's index in knobs and knobIds: drive 0, output 1, Dust 2,
        // lo-fi 3, dry mix 4, low shelf 5. inUsePreview depends on index 5 being the low shelf.
        addKnob (std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalDrag, juce::Slider::NoTextBox), driveSkin, ID::drive, { 114, 533, 465, 102 }, "");
        addKnob (std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), outputSkin, ID::outputLevel, { 712, 542, 99, 84 }, "");
        addKnob (std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), amountSkin, ID::dust, { 412, 703, 129, 135 }, "");
        addKnob (std::make_unique<juce::Slider> (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox), amountSkin, ID::loFi, { 540, 703, 129, 135 }, "");
        addKnob (std::make_unique<FadeinPopupSlider>(), amountSkin, ID::dryMix, { 662, 703, 129, 135 }, " %");
        addKnob (std::make_unique<FadeinPopupSlider>(), equaliserSkin, ID::lowShelfGain, { 384, 910, 130, 130 }, " dB");
        addKnob (std::make_unique<FadeinPopupSlider>(), equaliserSkin, ID::midBellGain, { 535, 910, 130, 130 }, " dB");
        addKnob (std::make_unique<FadeinPopupSlider>(), equaliserSkin, ID::highBellGain, { 685, 910, 130, 130 }, " dB");
        addKnob (std::make_unique<FadeinPopupSlider>(), trimSkin, ID::inputTrim, { 770, 38, 50, 50 }, " dB");
        addKnob (std::make_unique<FadeinPopupSlider>(), trimSkin, ID::outputTrim, { 840, 38, 50, 50 }, " dB");

        // Sixty frames, matching the drive indicator's frame count on the contact sheet.
        indicator.filmStripImage = EmbeddedImages::driveIndicatorStrip();
        indicator.numFrames = 60;
        indicator.setBounds (184, 408, 231, 50);
        addAndMakeVisible (indicator);
        leftMeter.setBounds (634, 238, 73, 248);
        rightMeter.setBounds (716, 238, 73, 248);
        addAndMakeVisible (leftMeter);
        addAndMakeVisible (rightMeter);

        // These two arrays are read in parallel by index, in the order save, delete, previous,
        // next, and the loop below assumes exactly four entries in each.
        const std::pair<ZizevIzorozuSimpleButton*, juce::Image> presetButtons[] {
            { &saveButton, EmbeddedImages::saveButton() }, { &deleteButton, EmbeddedImages::deleteButton() },
            { &previousButton, EmbeddedImages::previousButton() }, { &nextButton, EmbeddedImages::nextButton() } };
        const juce::Rectangle<int> presetBounds[] { { 610, 30, 66, 133 }, { 667, 30, 66, 133 }, { 526, 32, 60, 120 }, { 559, 32, 60, 120 } };
        for (int i = 0; i < 4; ++i)
        {
            presetButtons[i].first->buttonImage = presetButtons[i].second;
            presetButtons[i].first->setBounds (presetBounds[i]);
            addAndMakeVisible (*presetButtons[i].first);
        }

        // Each switch is bound to its parameter at once. The knobs, by contrast, wait for the
        // constructor's final loop.
        addSwitch (autoGainButton, EmbeddedImages::autoGainKey(), { 611, 534, 101, 105 }, tree, ID::autoGain);
        addSwitch (dustButton, EmbeddedImages::smallKey(), { 417, 682, 33, 35 }, tree, ID::softClipOn);
        addSwitch (loFiButton, EmbeddedImages::smallKey(), { 543, 682, 33, 35 }, tree, ID::loFiOn);
        addSwitch (powerButton, EmbeddedImages::powerSwitch(), { 9, 40, 88, 42 }, tree, ID::power);

        // Every type picture fills the same rectangle and starts hidden. The key handlers make the
        // selected one visible.
        for (int type = 0; type < ID::numTypes; ++type)
        {
            pictures[type].setImage (EmbeddedImages::typePicture (type));
            pictures[type].setBounds (164, 255, 432, 224);
            addChildComponent (pictures[type]);
        }
        for (int type = 0; type < ID::numTypes; ++type)
        {
            auto& key = *typeKeys.add (std::make_unique<Machinetogglebutton> ("type key"));
            key.buttonImage = EmbeddedImages::typeKey (type);
            key.setClickingTogglesState (true);
            // All type keys share one radio group, so toggling one on turns the others off.
            key.setRadioGroupId (42);
            // Two columns, 125 px apart, and one row per pair of types. For example, type 3 gives
            // x = 105 + 125 = 230 and y = 765, the second table entry. The table has four rows, so
            // this holds for at most eight types.
            key.setBounds (105 + 125 * (type % 2), std::array { 666, 765, 864, 962 }[(size_t) type / 2], 129, 106);
            // Shows the key's picture when its toggle is on and hides it when off.
            key.onClick = [this, type] { pictures[type].setVisible (typeKeys[type]->getToggleState()); };
            addAndMakeVisible (key);
        }
        // The attachments are created after every key and handler exists. Knob attachments use the
        // ids stored by addKnob at the same indices.
        for (int type = 0; type < ID::numTypes; ++type)
            buttonAttachments.push_back (std::make_unique<Attachments::ButtonAttachment> (tree, ID::types[type], *typeKeys[type]));
        for (size_t i = 0; i < knobs.size(); ++i)
            sliderAttachments.push_back (std::make_unique<Attachments::SliderAttachment> (tree, knobIds[i], *knobs[i]));
    }

    // Each slider's pointer to its skin is cleared before members are torn down, so no slider
    // still refers to a look-and-feel while it is destroyed.
    ~PanelPreview() override
    {
        for (auto& knob : knobs)
            knob->setLookAndFeel (nullptr);
    }

    // Only the background and the name are drawn here. paintEntireComponent draws the child
    // controls over them afterwards.
    void paint (juce::Graphics& g) override
    {
        g.drawImageAt (EmbeddedImages::background(), 0, 0);
        // Stand-in for the preset box, which draws the preset's name in the display face at 36.
        g.setColour (juce::Colours::white);
        g.setFont (displayFont (36.0f));
        // The rectangle trimmed by 8 on the left starts at x 192 and is 342 wide. The name is
        // vertically centred in the top 120 rows.
        g.drawText ("Default", juce::Rectangle<int> (184, 1, 350, 120).withTrimmedLeft (8), juce::Justification::centredLeft);
    }

    // Valid only for indices 4 to 9, which hold FadeinPopupSliders. A plain rotary slider at 0 to
    // 3 makes this reference dynamic_cast throw std::bad_cast.
    FadeinPopupSlider& knob (int index) { return dynamic_cast<FadeinPopupSlider&> (*knobs[(size_t) index]); }

private:
    // Takes ownership of the slider and records its parameter id at the same index. The slider
    // stays unbound until the constructor's last loop attaches it. An empty suffix leaves the
    // value text bare.
    void addKnob (std::unique_ptr<juce::Slider> slider, juce::LookAndFeel& skin, const char* id, juce::Rectangle<int> bounds,
                  const char* suffix)
    {
        slider->setLookAndFeel (&skin);
        slider->setTextValueSuffix (suffix);
        slider->setBounds (bounds);
        addAndMakeVisible (*slider);
        knobs.push_back (std::move (slider));
        knobIds.push_back (id);
    }

    void addSwitch (Retrotogglebutton& button, juce::Image image, juce::Rectangle<int> bounds,
                    juce::AudioProcessorValueTreeState& tree, const char* id)
    {
        button.buttonImage = std::move (image);
        button.setBounds (bounds);
        addAndMakeVisible (button);
        buttonAttachments.push_back (std::make_unique<Attachments::ButtonAttachment> (tree, id, button));
    }

    // The skins are declared before knobs, so they outlive the sliders that point to them.
    CustomLookAndFeelA driveSkin;
    CustomLookAndFeelC outputSkin;
    CustomLookAndFeelD amountSkin;
    CustomLookAndFeelE equaliserSkin;
    CustomLookAndFeelBI trimSkin;
    std::vector<std::unique_ptr<juce::Slider>> knobs;
    std::vector<const char*> knobIds;
    FilmStripComponent indicator;
    MeterComponent leftMeter, rightMeter;
    ZizevIzorozuSimpleButton saveButton { "Save Button" }, deleteButton { "Delete Button" },
        previousButton { "Previous Preset Button" }, nextButton { "Next Preset Button" };
    Retrotogglebutton autoGainButton { "AGButton" }, dustButton { "smButton" }, loFiButton { "sm2Button" }, powerButton { "powerButton" };
    juce::ImageComponent pictures[ID::numTypes];
    juce::OwnedArray<Machinetogglebutton> typeKeys;
    // The attachments are declared last, so they are destroyed first, before the controls they
    // bind.
    std::vector<std::unique_ptr<Attachments::ButtonAttachment>> buttonAttachments;
    std::vector<std::unique_ptr<Attachments::SliderAttachment>> sliderAttachments;
};

// Paints the component and all its children into an opaque, cleared software image the size of the
// component, so the component must be sized beforehand.
juce::Image render (juce::Component& component)
{
    juce::Image image (juce::Image::RGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Takes the value in the parameter's own units and maps it through its range to 0..1, then
// notifies the host and any attached controls. The id must exist in the tree, because the pointer
// is dereferenced unchecked.
void setParameter (ZorudadadAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.parameterTree->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Parameters are set before the panel is built, so its attachments pick up these in-use values
// when created. The changes stay on the processor, so main's later editor renders start from them
// too.
juce::Image inUsePreview (ZorudadadAudioProcessor& processor)
{
    setParameter (processor, ID::drive, 1.05f);
    // Switching on the third type's parameter toggles its key through the attachment, which shows
    // its picture.
    setParameter (processor, ID::types[2], 1.0f);
    setParameter (processor, ID::softClipOn, 1.0f);
    setParameter (processor, ID::dust, 6.0f);
    setParameter (processor, ID::dryMix, 80.0f);
    setParameter (processor, ID::lowShelfGain, 4.5f);
    setParameter (processor, ID::highBellGain, -3.0f);
    setParameter (processor, ID::inputTrim, 3.0f);
    setParameter (processor, ID::outputTrim, -4.0f);
    processor.driveIndicator = 0.3f;
    processor.outputLevelLeft.meterValue = 0.72f;
    processor.outputLevelRight.meterValue = 6.5f; // loud enough to light the clip light

    PanelPreview panel (processor);
    // The value bubble of the low band, fully faded in.
    auto& low = panel.knob (5);
    // A synthetic enter event at the origin, aimed at the low-shelf slider, starts its value
    // bubble's fade-in.
    low.mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &low, &low, juce::Time(), {}, juce::Time(), 0, false));
    // The message loop runs for 400 ms so timer-driven work, such as the bubble fade and the meter
    // updates, can advance before the capture.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (400);
    return render (panel);
}

/** The editor at `width`, just after a save under a name too long for the box. */
juce::Image editorWithLongPresetName (ZorudadadAudioProcessor& processor, int width)
{
    // The file chooser is replaced so saving opens no dialog and always returns this long-named
    // file in the preset folder. The lambda holds the manager by reference.
    auto& manager = *processor.presetManager;
    manager.chooseFile = [&manager] (const PresetFileDialogRequest&)
    { return manager.presetFolder.getChildFile ("Warm Bus Glue for the Drum Room Overheads and Toms.rcp"); };

    ZorudadadAudioProcessorEditor editor (processor);
    PresetBarActions::savePreset (editor.presetBox);
    // The height keeps the design aspect ratio. Integer division truncates any fraction.
    editor.setSize (width, width * ZorudadadAudioProcessorEditor::designHeight / ZorudadadAudioProcessorEditor::designWidth);
    // Gives queued updates from the save and the resize 100 ms to land before rendering.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    return render (editor);
}

/** One strip on the contact sheet: its name and the frames shown. */
struct SheetEntry
{
    juce::String name;
    juce::Image image;
    // Number of frames stacked vertically in the image. Each index in shown must be below it.
    int frames;
    std::vector<int> shown;
};

/** Every embedded image at 1:1: a few frames of each strip, both frames of each button. */
juce::Image contactSheet()
{
    using namespace EmbeddedImages;
    // Rows 6 and 7 start empty, and the loop below fills them with the type keys.
    std::vector<std::vector<SheetEntry>> rows {
        { { "drive fader (A), frames 0 / 29 / 58", driveFaderStrip(), 59, { 0, 29, 58 } } },
        { { "output knob (C)", outputKnobStrip(), 59, { 0, 14, 28, 42, 56 } },
          { "Dust, lo-fi and mix knob (D)", amountKnobStrip(), 59, { 0, 14, 27, 41, 55 } } },
        { { "equaliser knob (E)", equaliserKnobStrip(), 60, { 0, 14, 29, 43, 57 } },
          { "ring filling (Kn)", ringFillStrip(), 60, { 0, 15, 30, 45, 59 } },
          { "ring emptying (REV)", ringEmptyStrip(), 60, { 0, 15, 30, 45, 59 } } },
        { { "bipolar ring (BI)", ringBipolarStrip(), 130, { 64, 32, 1, 0, 65, 96, 128, 129 } },
          { "drive indicator", driveIndicatorStrip(), 60, { 0, 20, 40, 59 } } },
        { { "meter lamps (around the second lamp from the bottom: the housing colour over the clip light)", meterLampStrip(), 27, { 0, 2, 4, 9, 14, 19, 23, 26 } },
          { "auto gain key", autoGainKey(), 2, { 0, 1 } },
          { "Dust / lo-fi key", smallKey(), 2, { 0, 1 } },
          { "power switch", powerSwitch(), 2, { 0, 1 } },
          { "clip light", clipLight(), 1, { 0 } } },
        { { "save", saveButton(), 2, { 0, 1 } }, { "delete", deleteButton(), 2, { 0, 1 } },
          { "previous", previousButton(), 2, { 0, 1 } }, { "next", nextButton(), 2, { 0, 1 } } },
        {}, {},
    };
    // Four type keys per row: types 0 to 3 go to row 6 and 4 to 7 to row 7. For example, type 5
    // becomes "Type F key" in row 7.
    for (int type = 0; type < 8; ++type)
        rows[(size_t) (6 + type / 4)].push_back ({ "Type " + juce::String::charToString ((juce::juce_wchar) ('A' + type)) + " key",
                                                   typeKey (type), 2, { 0, 1 } });

    constexpr int margin = 16, labelHeight = 22, numberHeight = 16, gap = 8, blockGap = 32;
    constexpr int pictureWidth = 432, pictureHeight = 224;
    // 2 x 16 + 4 x 432 + 3 x 8 = 1784 px, wide enough for four type pictures side by side.
    const int width = 2 * margin + 4 * pictureWidth + 3 * gap;

    // This first pass sizes the sheet. Each row is as tall as its tallest single frame plus label,
    // numbers and margin, the same step the drawing pass uses for y.
    int height = margin;
    for (const auto& row : rows)
    {
        int rowHeight = 0;
        for (const auto& entry : row)
            rowHeight = std::max (rowHeight, entry.image.getHeight() / entry.frames);
        height += labelHeight + rowHeight + numberHeight + margin;
    }
    const int picturesTop = height;
    // 22 + 2 x (224 + 8) + 16 = 502 px for the label and two rows of four pictures.
    height += labelHeight + 2 * (pictureHeight + gap) + margin;

    juce::Image sheet (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff4b473d));

    int y = margin;
    for (const auto& row : rows)
    {
        int x = margin, rowHeight = 0;
        for (const auto& entry : row)
        {
            // Frames are cut from a vertical strip. For example, a two-frame key 100 px tall gives
            // 50 px frames, and shown frame 1 is read from y 50.
            const int frameWidth = entry.image.getWidth(), frameHeight = entry.image.getHeight() / entry.frames;
            rowHeight = std::max (rowHeight, frameHeight);
            g.setColour (juce::Colours::white.withAlpha (0.85f));
            g.setFont (displayFont (14.0f));
            g.drawText (entry.name, x, y, 600, labelHeight - 6, juce::Justification::topLeft);
            for (size_t f = 0; f < entry.shown.size(); ++f)
            {
                const int fx = x + (int) f * (frameWidth + gap);
                g.setOpacity (1.0f); // the captions' translucent colour would dim the image
                g.drawImage (entry.image, fx, y + labelHeight, frameWidth, frameHeight,
                             0, entry.shown[f] * frameHeight, frameWidth, frameHeight);
                g.setColour (juce::Colours::white.withAlpha (0.55f));
                g.setFont (displayFont (11.0f));
                // Two-frame images are captioned by position instead of by frame number.
                const auto caption = entry.frames == 2 ? juce::String (f == 0 ? "off / up" : "on / down") : juce::String (entry.shown[f]);
                g.drawText (caption, fx - 10, y + labelHeight + frameHeight + 2, frameWidth + 20, 12, juce::Justification::centred);
            }
            // The next entry starts after this entry's shown frames plus a 32 px gap between
            // blocks.
            x += (int) entry.shown.size() * (frameWidth + gap) + blockGap;
        }
        y += labelHeight + rowHeight + numberHeight + margin;
    }

    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (displayFont (14.0f));
    g.drawText ("Type pictures (the window over the drive indicator is transparent)", margin, picturesTop, 800,
                labelHeight - 6, juce::Justification::topLeft);
    g.setOpacity (1.0f);
    // Four pictures per row: column type % 4, row type / 4.
    for (int type = 0; type < 8; ++type)
        g.drawImageAt (EmbeddedImages::typePicture (type), margin + (type % 4) * (pictureWidth + gap),
                       picturesTop + labelHeight + (type / 4) * (pictureHeight + gap));
    return sheet;
}

bool write (const juce::Image& image, const juce::File& file)
{
    // The old file is deleted first because FileOutputStream appends to an existing file. The
    // function returns false if the stream cannot open or the PNG encoding fails.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

// Exits with 2 on a missing argument, 1 if any image failed to write, and 0 otherwise.
int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: scorvane_render_previews <repository root>\n";
        return 2;
    }
    // The root is read before HOME moves, in case it is given relative to it.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));

    // The processor writes its "Default" preset under the user's Documents.
    const TemporaryHome home;
    // Needed for the message manager, fonts and components used below. It comes after the
    // temporary home is set up, so the processor's files land there.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::MemoryBlock fontData;
    root.getChildFile ("resources/fonts/Sora-SemiBold.otf").loadFileAsData (fontData);
    displayFace = juce::Typeface::createSystemTypefaceFor (fontData.getData(), fontData.getSize());

    const auto folder = root.getChildFile ("docs/ui");
    folder.createDirectory();
    // The typeface must already be loaded here, because the contact sheet draws captions with it.
    bool ok = write (contactSheet(), folder.getChildFile ("contact-sheet.png"));

    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    processor->driveIndicator = 1.0f; // its rest value, as after preparation
    {
        // The scope destroys this panel and its attachments before inUsePreview builds another on
        // the same processor.
        PanelPreview panel (*processor);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50); // the meters' first clip check
        // write runs before && ok, so every image is still written after an earlier failure.
        ok = write (render (panel), folder.getChildFile ("editor-defaults.png")) && ok;
    }
    // This must come after the defaults render, because it changes the processor's parameters for
    // good.
    ok = write (inUsePreview (*processor), folder.getChildFile ("editor-in-use.png")) && ok;

    // The file name is built from the rendered image's actual size rather than from the requested
    // width.
    for (const int width : { 463, 926 })
    {
        const auto picture = editorWithLongPresetName (*processor, width);
        ok = write (picture, root.getChildFile ("docs/preset-long-name-" + juce::String (picture.getWidth()) + "x"
                                                + juce::String (picture.getHeight()) + ".png"))
             && ok;
    }
    return ok ? 0 : 1;
}
