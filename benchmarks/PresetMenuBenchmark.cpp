#include "presets/PresetBox.h"
#include "presets/PresetLookAndFeel.h"
#include "processor/PluginProcessor.h"
#include "tests/presets/FolderChain.h"

#include <juce_events/juce_events.h>

#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

namespace
{
constexpr int numFolders = 100;
constexpr int presetsPerFolder = 100;

/** 100 sub-folders of 100 presets each, made once under the (temporary) home. */
juce::File largePresetFolder()
{
    const auto folder = juce::File ("~").getChildFile ("LargePresetFolder");
    if (! folder.isDirectory())
    {
        const juce::String block = juce::String::repeatedString ("s", 1000);
        for (int f = 0; f < numFolders; ++f)
        {
            const auto subFolder = folder.getChildFile ("Folder " + juce::String (f));
            subFolder.createDirectory();
            for (int p = 0; p < presetsPerFolder; ++p)
                subFolder.getChildFile ("Preset " + juce::String (p) + ".rcp").replaceWithText (block);
        }
    }
    return folder;
}

// The whole rebuild the save and delete buttons run: scan, sort, menu, selection.
void refreshPresetMenuOf10000Presets (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    processor->presetManager->presetFolder = largePresetFolder();
    processor->parameterTree->state.setProperty ("Current_Selected_Preset", "Preset 99", nullptr);
    PresetBox box (*processor->presetManager);

    for (auto _ : state)
        box.refreshMenu();

    state.counters["presets"] = (double) processor->presetManager->presetFiles.size();
}
BENCHMARK (refreshPresetMenuOf10000Presets)->Unit (benchmark::kMillisecond);

// A chain of nested folders with a preset in each: the rebuild's cost grows
// with the folders it lists, and stops growing at the depth limit however
// deep the chain goes.
void refreshPresetMenuOfFolderChain (benchmark::State& state)
{
    const auto levels = (int) state.range (0);
    const auto folder = juce::File ("~").getChildFile ("FolderChain" + juce::String (levels));
    if (! folder.isDirectory())
    {
        std::vector<int> everyLevel ((size_t) levels);
        std::iota (everyLevel.begin(), everyLevel.end(), 1);
        folder.createDirectory();
        if (! makeFolderChain (folder, levels, everyLevel))
        {
            state.SkipWithError ("could not make the folder chain");
            return;
        }
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    processor->presetManager->presetFolder = folder;
    PresetBox box (*processor->presetManager);

    for (auto _ : state)
        box.refreshMenu();

    state.counters["presets"] = (double) processor->presetManager->presetFiles.size();
    state.SetComplexityN (processor->presetManager->presetFiles.size());
}
BENCHMARK (refreshPresetMenuOfFolderChain)
    ->Arg (4)->Arg (8)->Arg (16)->Arg (PresetBox::maximumFolderDepth)->Arg (2000)
    ->Complexity (benchmark::oN)
    ->Unit (benchmark::kMicrosecond);

// A menu of 60 preset names, drawn row by row as the framework draws the
// drop-down: Latin names alone (argument 0), or names in Latin, Cyrillic,
// Greek and Japanese (argument 1). Characters the display font lacks come
// from installed fonts: the first drawing with a new skin lists those fonts
// and reads each glyph once; later drawings reuse them.
juce::StringArray presetNames (bool inManyScripts)
{
    const char* const latin[] = { "Warm", "Crème", "Tape", "Bright", "Drive", "Fuzz", "Lead", "Bass", "Glue", "Room" };
    const char* const manyScripts[] = { "Warm", "Crème", "Москва", "Тёплый", "Ελληνικό",
                                        "Ζεστό", "ウォーム", "テープ", "歪み", "日本語 プリセット" };
    const auto* words = inManyScripts ? manyScripts : latin;
    juce::StringArray names;
    for (int i = 0; i < 60; ++i)
        names.add (juce::String::fromUTF8 (words[i % 10]) + " " + juce::String::fromUTF8 (words[(i * 7 + 3) % 10])
                   + " " + juce::String (i));
    return names;
}

void drawMenuRows (PresetLookAndFeel& skin, const juce::StringArray& names, juce::Image& image)
{
    juce::Graphics g (image);
    skin.drawPopupMenuBackground (g, image.getWidth(), image.getHeight());
    for (int row = 0; row < names.size(); ++row)
        skin.drawPopupMenuItem (g, { 0, row * 24, image.getWidth(), 24 }, false, true, row == 7, row == 3, false,
                                names[row], {}, nullptr, nullptr);
}

void drawPresetMenuOf60Names (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto names = presetNames (state.range (0) != 0);
    juce::Image image (juce::Image::ARGB, 800, 24 * names.size(), true);
    PresetLookAndFeel skin;
    drawMenuRows (skin, names, image); // every glyph read once

    for (auto _ : state)
        drawMenuRows (skin, names, image);
}
BENCHMARK (drawPresetMenuOf60Names)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

void firstDrawOfPresetMenuOf60Names (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto names = presetNames (state.range (0) != 0);
    juce::Image image (juce::Image::ARGB, 800, 24 * names.size(), true);

    for (auto _ : state)
    {
        PresetLookAndFeel skin;
        drawMenuRows (skin, names, image);
    }
}
BENCHMARK (firstDrawOfPresetMenuOf60Names)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// The preset part of making an instance once the "Default" preset exists.
void constructPresetManagerWithDefaultPresetPresent (benchmark::State& state)
{
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    for (auto _ : state)
    {
        ProcessorPresetManager manager (*processor, *processor->parameterTree);
        benchmark::DoNotOptimize (&manager);
    }
}
BENCHMARK (constructPresetManagerWithDefaultPresetPresent)->Unit (benchmark::kMicrosecond);

// One save over an existing preset, as the save button makes it once the user
// has chosen the file: the state block, the new file written and synced to
// the disk, the rename and the folder synced. Wall time: a sync waits for the
// disk, not the processor.
void savePresetOverAnExistingPreset (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    auto& manager = *processor->presetManager;
    const auto preset = manager.presetFolder.getChildFile ("Saved Often.rcp");

    for (auto _ : state)
        if (! manager.savePresetInternal (nullptr, preset).wasSaved())
            state.SkipWithError ("the save failed");
}
BENCHMARK (savePresetOverAnExistingPreset)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
