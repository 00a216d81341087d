#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

/** The editor's one persistent setting, "sizeRatio": the window width over the
    design width at the last layout. Whatever the settings file holds, reading
    it gives a ratio at which the window opens at a size its limits allow. */
struct EditorSizeSetting
{
    static constexpr int designWidth = 926;
    static constexpr int designHeight = 1200;
    static constexpr int minimumWidth = 308;
    static constexpr int minimumHeight = 400;
    static constexpr double aspectRatio = (double) designWidth / (double) designHeight;

    static constexpr double defaultSizeRatio = 0.5;
    static constexpr double largestSizeRatio = 1.0;
    // Not 308 / 926: at that ratio the height rounds to 399, below the limit.
    // 400 / 1200 opens at 309 x 400, the smallest size the corner can drag to.
    static constexpr double smallestSizeRatio = (double) minimumHeight / (double) designHeight;

    static inline const juce::String key { "sizeRatio" };

    /** Where and how the settings file is kept. Tests point it at a folder of
        their own through the environment variable SCORVANE_SETTINGS_FOLDER, so
        that they never write the user's or the system's settings. */
    static juce::PropertiesFile::Options storageOptions();

    /** Before the framework opens the settings files for `options`, removes
        each one SettingsFileCheck refuses, so that the editor opens at the
        default size and its next save writes a new file. False when a refused
        file is still there (it could not be removed): the editor must then
        not open the settings files, and keeps its size in memory only. */
    static bool removeRefusedSettingsFiles (const juce::PropertiesFile::Options& options);

    /** The stored ratio made legal: no key, or text that is not a plain
        decimal number a double can hold, gives the default; a number outside
        the legal range is clamped into it. */
    static double legalRatio (const juce::PropertySet* settings);
    static double legalRatio (const juce::String& storedText);

    /** The window size for a ratio, each side rounded to the nearest pixel. */
    static juce::Point<int> windowSizeFor (double ratio);
};
