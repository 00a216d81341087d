// The editor: how long opening it takes (construction to first paint), how
// much memory its decoded images take, and the message-thread CPU of an open
// editor that sits idle with its timers running.
//
// The idle figure needs a real window: run it on an X display, for example
//   tests/host/scripts/run_with_xvfb.sh build/rel/benchmarks/scorvane_benchmarks --benchmark_filter=Editor
#include "controls/EmbeddedImages.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "tests/host/WithoutWindowManager.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <cstdlib>

namespace
{
/** A settings folder under the program's temporary home, so that nothing
    lands in the system's folders. (The program's main starts JUCE's message
    manager.) */
void prepareEnvironment()
{
    static const auto prepared = []
    {
        const auto folder = juce::File ("~/editor-settings");
        folder.createDirectory();
        ::setenv ("SCORVANE_SETTINGS_FOLDER", folder.getFullPathName().toRawUTF8(), 1);
        return true;
    }();
    juce::ignoreUnused (prepared);
}

size_t heapInUse() { return mallinfo2().uordblks; }

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
}

size_t decodedBytes (const juce::Image& image)
{
    if (! image.isValid())
        return 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    return (size_t) pixels.lineStride * (size_t) pixels.height;
}

/** Opens the editor as a host does and paints it once, as its first frame. */
void openAndPaint (ZorudadadAudioProcessor& processor, juce::Image& canvas)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    juce::Graphics g (canvas);
    editor->paintEntireComponent (g, false);
    processor.editorBeingDeleted (editor.get());
}

/** Opening with the images still to decode (the first editor of a session, or
    one opened after the image cache let them go), and with them cached. */
void BM_EditorOpenToFirstPaint (benchmark::State& state)
{
    prepareEnvironment();
    const bool imagesCached = state.range (0) != 0;
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    juce::Image canvas (juce::Image::ARGB, 463, 600, true);

    openAndPaint (*processor, canvas);

    for (auto _ : state)
    {
        if (! imagesCached)
        {
            state.PauseTiming();
            juce::ImageCache::releaseUnusedImages();
            state.ResumeTiming();
        }

        openAndPaint (*processor, canvas);
    }

    state.SetLabel (imagesCached ? "images cached" : "images decoded");
}
BENCHMARK (BM_EditorOpenToFirstPaint)->Arg (0)->Arg (1)->MeasureProcessCPUTime()->UseRealTime()->Unit (benchmark::kMillisecond);

/** The decoded pixels of every image an editor shows, and the heap an open
    editor holds in all (images, components, skins). */
void BM_EditorMemory (benchmark::State& state)
{
    prepareEnvironment();
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    juce::ImageCache::releaseUnusedImages();

    size_t heapOfOpenEditor = 0;

    for (auto _ : state)
    {
        const auto before = heapInUse();
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        heapOfOpenEditor = heapInUse() - before;
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        juce::ImageCache::releaseUnusedImages();
    }

    std::vector<juce::Image> images { EmbeddedImages::background(), EmbeddedImages::autoGainKey(),
                                      EmbeddedImages::smallKey(), EmbeddedImages::powerSwitch(),
                                      EmbeddedImages::saveButton(), EmbeddedImages::deleteButton(),
                                      EmbeddedImages::previousButton(), EmbeddedImages::nextButton(),
                                      EmbeddedImages::driveIndicatorStrip(), EmbeddedImages::driveFaderStrip(),
                                      EmbeddedImages::outputKnobStrip(), EmbeddedImages::amountKnobStrip(),
                                      EmbeddedImages::equaliserKnobStrip(), EmbeddedImages::ringFillStrip(),
                                      EmbeddedImages::ringEmptyStrip(), EmbeddedImages::ringBipolarStrip(),
                                      EmbeddedImages::meterLampStrip(), EmbeddedImages::clipLight() };
    for (int type = 0; type < 8; ++type)
    {
        images.push_back (EmbeddedImages::typePicture (type));
        images.push_back (EmbeddedImages::typeKey (type));
    }

    size_t imageBytes = 0;
    for (const auto& image : images)
        imageBytes += decodedBytes (image);

    state.counters["decodedImageMiB"] = (double) imageBytes / (1024.0 * 1024.0);
    state.counters["editorHeapMiB"] = (double) heapOfOpenEditor / (1024.0 * 1024.0);
}
BENCHMARK (BM_EditorMemory)->Iterations (3)->Unit (benchmark::kMillisecond);

/** An open editor in a window, doing nothing but its timers (the drive
    indicator and both meters every 33 ms, the clip lights every 8 ms): the
    message thread's CPU time over wall time. Needs an X display. */
void BM_EditorIdleMessageThread (benchmark::State& state)
{
    prepareEnvironment();

    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
    {
        state.SkipWithError ("no X display: run through run_with_xvfb.sh");
        return;
    }

    tolerateXErrorsWithoutAWindowManager();
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());

    // Width 0: an empty window of the editor's full size instead, for the cost
    // of the dispatch loop itself (it polls, sleeping a millisecond at a time),
    // which a host's own message loop does not add.
    const bool emptyWindow = state.range (0) == 0;
    juce::Component empty;
    auto& shown = emptyWindow ? empty : static_cast<juce::Component&> (*editor);
    const auto width = emptyWindow ? 926 : (int) state.range (0);
    shown.setSize (width, width * 1200 / 926);
    shown.addToDesktop (0);
    shown.setVisible (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    double cpu = 0.0, wall = 0.0;

    for (auto _ : state)
    {
        const auto cpuStart = threadCpuSeconds();
        const auto wallStart = juce::Time::getMillisecondCounterHiRes();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);
        cpu += threadCpuSeconds() - cpuStart;
        wall += (juce::Time::getMillisecondCounterHiRes() - wallStart) / 1000.0;
    }

    state.counters["cpuPercentOfOneCore"] = 100.0 * cpu / wall;
    processor->editorBeingDeleted (editor.get());
}
BENCHMARK (BM_EditorIdleMessageThread)->Arg (0)->Arg (463)->Arg (926)->Iterations (2)->Unit (benchmark::kMillisecond);
} // namespace
