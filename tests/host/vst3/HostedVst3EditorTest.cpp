/*
 * Opens the built VST3's editor inside a desktop window of a JUCE-based host and checks it against
 * what the X screen shows. The fixture points the plug-in's settings at a fresh temporary folder
 * and creates the instance. openEditor wraps the editor in a HostWindow that follows the editor's
 * size and pumps messages, and closeEditor tears both down. The remembered size travels through a
 * properties XML file: storeRatio writes it before opening, and storedRatio reads it after
 * closing. editorOnScreen cuts the window's area out of a screen grab.
 */
#include "ScreenGrab.h"
#include "WithoutWindowManager.h"
#include "tests/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

// The built VST3's editor in a window of a JUCE-based host, on the X display
// that the test command starts (Xvfb).
namespace
{
/** A borderless top-level window at the screen's top-left corner that takes
    the size of the editor it holds, as a host's plug-in window does. */
class HostWindow : public juce::Component
{
public:
    // Sizing before addToDesktop gives the native window the editor's size from the start, and
    // placing it at 0,0 lines its screen bounds up with the grabbed screen image.
    explicit HostWindow (juce::AudioProcessorEditor& editorToShow)
    {
        setOpaque (true);
        addAndMakeVisible (editorToShow);
        setSize (editorToShow.getWidth(), editorToShow.getHeight());
        addToDesktop (0);
        setTopLeftPosition (0, 0);
        setVisible (true);
    }

    // Keeps the window at the editor's size whenever the editor resizes, so a grab of the window's
    // bounds covers exactly the editor.
    void childBoundsChanged (juce::Component* child) override
    {
        setSize (child->getWidth(), child->getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

// Runs the message loop on this thread for the given time, so window creation, repaints, timers
// and asynchronous resizes happen before the next check.
void dispatchMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Averages the absolute red, green and blue differences over all pixels, so the result lies
// between 0 and 255. Only a's dimensions are walked, so b must be at least as large. Example: one
// channel off by 18 everywhere gives 6.
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                 + std::abs (p.getBlue() - q.getBlue());
        }
    }
    return sum / (3.0 * a.getWidth() * a.getHeight());
}
} // namespace

class HostedVst3Editor : public testing::Test
{
protected:
    // A failed ASSERT here ends SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty())
            << "run through run_with_xvfb.sh";
        tolerateXErrorsWithoutAWindowManager();

        // The plug-in keeps its window size here instead of the system's folder.
        settingsFolder = makeUniqueTemporaryFolder ("scorvane-host-settings");
        ::setenv ("SCORVANE_SETTINGS_FOLDER", settingsFolder.getFullPathName().toRawUTF8(), 1);

        juce::OwnedArray<juce::PluginDescription> descriptions;
        // The bundle must describe exactly one plug-in, or the single description taken below
        // would be the wrong one.
        format.findAllTypesForFile (descriptions, SCORVANE_VST3_BUNDLE);
        ASSERT_EQ (descriptions.size(), 1);

        juce::String error;
        plugin = format.createInstanceFromDescription (*descriptions[0], 48000.0, 512, error);
        ASSERT_NE (plugin, nullptr) << error;
    }

    void TearDown() override
    {
        // The editor goes while the instance still exists, and the temporary folder goes last.
        closeEditor();
        plugin.reset();
        settingsFolder.deleteRecursively();
    }

    juce::AudioProcessorEditor& openEditor()
    {
        // From here on, the editor unique_ptr holds whatever createEditorIfNeeded returns.
        editor.reset (plugin->createEditorIfNeeded());
        EXPECT_NE (editor, nullptr);
        window = std::make_unique<HostWindow> (*editor);
        // 300 ms lets the window map and the editor settle at the size it opens with.
        dispatchMessages (300);
        return *editor;
    }

    void closeEditor()
    {
        // The window goes before the editor it shows, so the editor is no longer a child of a live
        // window when it is deleted.
        window.reset();
        editor.reset(); // the host's side tells the processor itself
        // Lets work queued by closing run before a test reads the settings file.
        dispatchMessages (50);
    }

    void storeRatio (const char* ratio)
    {
        // Same layout that storedRatio reads back: a PROPERTIES root with one VALUE named
        // sizeRatio.
        juce::XmlElement properties ("PROPERTIES");
        auto* value = properties.createNewChildElement ("VALUE");
        value->setAttribute ("name", "sizeRatio");
        value->setAttribute ("val", ratio);
        ASSERT_TRUE (properties.writeTo (settingsFolder.getChildFile ("Scorvane.settings")));
    }

    juce::String storedRatio() const
    {
        // Returns an empty string when the file is missing, unreadable or holds no sizeRatio
        // entry.
        if (auto xml = juce::parseXML (settingsFolder.getChildFile ("Scorvane.settings")))
            if (auto* value = xml->getChildByAttribute ("name", "sizeRatio"))
                return value->getStringAttribute ("val");
        return {};
    }

    /** What the X server shows of the editor's window. */
    juce::Image editorOnScreen()
    {
        const auto screen = grabScreen();
        if (! screen.isValid())
            return {};
        // The window sits at the screen's origin, so its screen bounds pick its pixels out of the
        // grab.
        return screen.getClippedImage (window->getScreenBounds());
    }

    juce::File settingsFolder;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<HostWindow> window;
};

TEST_F (HostedVst3Editor, opensAtTheRememberedSizeResizesAndRemembersTheNewSize)
{
    auto& first = openEditor();
    EXPECT_TRUE (first.isShowing());
    // The settings folder is new and nothing is stored in it yet, so this is the size the editor
    // opens at by default.
    EXPECT_EQ (first.getWidth(), 463);
    EXPECT_EQ (first.getHeight(), 600);

    // The host resizes its window: the plug-in's view follows and keeps its aspect.
    first.setSize (700, 907);
    // 700 x 907 keeps 463 x 600's aspect: 700 × 600 / 463 ≈ 907.1.
    dispatchMessages (100);
    EXPECT_EQ (first.getWidth(), 700);
    EXPECT_EQ (first.getHeight(), 907);

    closeEditor();
    // The stored ratio is the width against 926: 700 / 926 ≈ 0.75594, just as the first size gives
    // 463 / 926 = 0.5.
    EXPECT_EQ (storedRatio(), "0.7559395432472229");

    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getWidth(), 700);
    EXPECT_EQ (reopened.getHeight(), 907);
}

TEST_F (HostedVst3Editor, showsTheBackgroundOnScreenAtEverySize)
{
    const auto background = juce::ImageFileFormat::loadFrom (
        juce::File (SCORVANE_SOURCE_DIR).getChildFile ("resources/images/background.png"));
    ASSERT_TRUE (background.isValid());

    // When this variable is set, each size's screen grab is also written there as a PNG.
    const auto screenshotFolder = juce::SystemStats::getEnvironmentVariable ("SCORVANE_SCREENSHOT_FOLDER", {});

    // A quiet sine has played, so the meters and the drive indicator show it.
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // 200 blocks of 512 frames give the plug-in about 2.1 s of signal before any editor opens.
    for (int block = 0; block < 200; ++block)
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (channel, i, 0.1f * (float) std::sin (0.0288 * (block * 512 + i)));
        plugin->processBlock (buffer, midi);
    }

    // The largest size, the first, and the smallest (309 x 400).
    for (const auto* ratio : { "1.0", "0.5", "0.3333333333333333" })
    {
        SCOPED_TRACE (ratio);
        // Stored before opening, so the editor opens at this ratio's size.
        storeRatio (ratio);
        openEditor();
        dispatchMessages (200); // the meters' and indicator's timers have drawn

        const auto shown = editorOnScreen();
        ASSERT_TRUE (shown.isValid()) << "xwd could not read the screen";

        // Where no control lies (the strip below the Type keys, the bottom
        // edge) the screen shows the background scaled to the window.
        const auto scale = shown.getWidth() / 926.0f;
        // In the background image's own pixels. Scaling by the shown width over 926 maps the strip
        // into the window: at ratio 0.5 the scale is 0.5, which puts the strip at y 540 with a
        // size of 463 x 60.
        const auto area = juce::Rectangle<int> (0, 1080, 926, 120);
        // Rounding outwards and clipping to the grab keeps the area inside the shown image.
        const auto scaledArea = (area.toFloat() * scale).getSmallestIntegerContainer().getIntersection (shown.getBounds());
        const auto expected = background.getClippedImage (area).rescaled (scaledArea.getWidth(), scaledArea.getHeight(),
                                                                            juce::Graphics::highResamplingQuality);
        // The mean colour difference must stay below 6 out of 255.
        EXPECT_LT (meanDifference (shown.getClippedImage (scaledArea).createCopy(), expected), 6.0);

        if (screenshotFolder.isNotEmpty())
        {
            const auto file = juce::File (screenshotFolder).getChildFile ("editor-" + juce::String (shown.getWidth()) + "x"
                                                                          + juce::String (shown.getHeight()) + ".png");
            // FileOutputStream would append to an existing file, so any earlier screenshot of this
            // size is removed first.
            file.deleteFile();
            juce::FileOutputStream out (file);
            juce::PNGImageFormat().writeImageToStream (shown, out);
        }

        closeEditor();
    }

    plugin->releaseResources();
}

TEST_F (HostedVst3Editor, closesAndReopensWhileTheHostProcessesAudio)
{
    plugin->prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;

    // Five rounds of opening and closing with processing in between; each block carries one
    // full-scale sample at the start of channel 0.
    for (int round = 0; round < 5; ++round)
    {
        openEditor();
        for (int block = 0; block < 20; ++block)
        {
            buffer.clear();
            buffer.setSample (0, 0, 1.0f);
            plugin->processBlock (buffer, midi);
        }
        dispatchMessages (50);
        closeEditor();
    }

    plugin->releaseResources();
    // Reaching this line without a crash or hang is the pass.
    SUCCEED();
}
