// Fuzzes the editor's settings file as the editor reads it when it opens: the
// input is the file. A file the check lets through must be one the
// framework's parser reads; whatever the file holds, the size read from it is
// one the window may have.

#include "editor/EditorSizeSetting.h"
#include "editor/SettingsFileCheck.h"
#include "tests/TemporaryHome.h"
#include "tests/fuzz/FuzzingSession.h"

#include <juce_events/juce_events.h>

#include <cstdint>

namespace
{
struct SettingsFileFuzzing
{
    TemporaryHome home; // points the settings folder into the temporary home
    juce::ScopedJuceInitialiser_GUI juce;
    const juce::PropertiesFile::Options options = EditorSizeSetting::storageOptions();
    const juce::File settingsFile = options.getDefaultFile();

    SettingsFileFuzzing()
    {
        if (! settingsFile.getParentDirectory().createDirectory())
            failFuzzing ("could not make the settings folder");
    }

    void readAsTheEditorDoes (const std::uint8_t* data, std::size_t size)
    {
        if (! settingsFile.replaceWithData (data, size))
            failFuzzing ("could not write the settings file");

        const bool passesTheCheck = SettingsFileCheck::isSafeToRead (settingsFile);
        if (! EditorSizeSetting::removeRefusedSettingsFiles (options))
            failFuzzing ("a refused settings file was not removed");

        juce::ApplicationProperties properties;
        properties.setStorageParameters (options);
        auto* settings = properties.getCommonSettings (true);
        if (passesTheCheck && (settings == nullptr || ! settings->isValidFile()))
            failFuzzing ("the framework could not read a settings file the check let through");

        const auto ratio = EditorSizeSetting::legalRatio (settings);
        if (! (ratio >= EditorSizeSetting::smallestSizeRatio && ratio <= EditorSizeSetting::largestSizeRatio))
            failFuzzing ("the size read is outside the window's limits");
    }
};
} // namespace

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzingSession<SettingsFileFuzzing>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzingSession<SettingsFileFuzzing>().readAsTheEditorDoes (data, size);
    return 0;
}
