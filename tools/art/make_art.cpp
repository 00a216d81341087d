// Draws every image of the editor into resources/images/. Deterministic: a
// second run writes the same bytes. With --check it writes nothing and exits
// non-zero if any committed image differs from what it would draw.
//
//   scorvane_make_art <repository root> [--check]

#include "ArtKit.h"
#include "ControlArt.h"
#include "PanelArt.h"
#include "TypePictureArt.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
// One image to produce: its file name under resources/images and the function that draws it, which
// is called only when main reaches this entry.
struct NamedImage
{
    juce::String fileName;
    std::function<juce::Image()> draw;
};

// Images come in a fixed order: 18 named entries, then a picture and a key for each of the eight
// Types, so 34 files in all.
std::vector<NamedImage> everyImage()
{
    using ControlArt::PresetIcon;
    std::vector<NamedImage> images {
        { "background.png", PanelArt::background },
        { "auto_gain_key.png", ControlArt::autoGainKey },
        { "small_key.png", ControlArt::smallKey },
        { "power_switch.png", ControlArt::powerSwitch },
        { "save_button.png", [] { return ControlArt::presetButton (PresetIcon::save); } },
        { "delete_button.png", [] { return ControlArt::presetButton (PresetIcon::remove); } },
        { "previous_button.png", [] { return ControlArt::presetButton (PresetIcon::previous); } },
        { "next_button.png", [] { return ControlArt::presetButton (PresetIcon::next); } },
        { "drive_indicator_strip.png", ControlArt::driveIndicatorStrip },
        { "drive_fader_strip.png", ControlArt::driveFaderStrip },
        { "output_knob_strip.png", ControlArt::outputKnobStrip },
        { "amount_knob_strip.png", ControlArt::amountKnobStrip },
        { "equaliser_knob_strip.png", ControlArt::equaliserKnobStrip },
        { "ring_fill_strip.png", ControlArt::ringFillStrip },
        { "ring_empty_strip.png", ControlArt::ringEmptyStrip },
        { "ring_bipolar_strip.png", ControlArt::ringBipolarStrip },
        { "meter_lamps_strip.png", ControlArt::meterLampStrip },
        { "clip_light.png", ControlArt::clipLight },
    };
    for (int type = 0; type < 8; ++type)
    {
        const juce::String letter = juce::String::charToString ((juce::juce_wchar) ('a' + type));
        // The Type index is captured by value, so each lambda keeps its own index after the loop
        // ends. For type 2, the files are type_c_picture.png and type_c_key.png, and the key is
        // drawn with 'C'.
        images.push_back ({ "type_" + letter + "_picture.png", [type] { return TypePictureArt::typePicture (type); } });
        images.push_back ({ "type_" + letter + "_key.png", [type] { return ControlArt::typeKey ((juce::juce_wchar) ('A' + type)); } });
    }
    return images;
}

// PNG bytes are built in memory so that check mode can compare them with the committed file, and
// write mode writes those same bytes.
juce::MemoryBlock encode (const juce::Image& image)
{
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: scorvane_make_art <repository root> [--check]\n";
        return 2;
    }
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Only the second argument is looked at; anything other than exactly --check means write mode.
    const bool check = argc > 2 && juce::String (argv[2]) == "--check";
    const auto folder = root.getChildFile ("resources/images");

    juce::ScopedJuceInitialiser_GUI juce;
    // The typeface is loaded once, after the JUCE initialiser and before any image is drawn, so
    // every drawing can use it.
    ArtKit::loadTypeface (root.getChildFile ("resources/fonts/Sora-SemiBold.otf"));

    // Counts only in check mode; in write mode it stays 0, because a write failure returns at
    // once.
    int differences = 0;
    for (const auto& entry : everyImage())
    {
        const auto file = folder.getChildFile (entry.fileName);
        const auto png = encode (entry.draw());
        if (check)
        {
            juce::MemoryBlock committed;
            // A committed file that is missing or unreadable counts as a difference, just as
            // differing bytes do. Checking goes on through every image so all of them are
            // reported.
            if (! file.loadFileAsData (committed) || committed != png)
            {
                std::cerr << "differs: " << entry.fileName << "\n";
                ++differences;
            }
        }
        else if (! folder.createDirectory() || ! file.replaceWithData (png.getData(), png.getSize()))
        {
            // createDirectory also succeeds when the folder already exists, so calling it for each
            // entry does no harm. The first failed write ends the run with exit code 1.
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    // Exit 0 means every image matched or was written, 1 means a difference or a failed write, and
    // 2 means usage.
    return differences == 0 ? 0 : 1;
}
