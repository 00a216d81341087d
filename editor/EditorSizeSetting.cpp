/*
 * Finds, checks and reads the editor's stored size ratio and turns it into a window size.
 * storageOptions names the settings file, and removeRefusedSettingsFiles deletes files the check
 * refuses before the framework opens them. legalRatio parses the stored text strictly and clamps
 * it into the allowed range, which windowSizeFor then turns into pixels.
 */
#include "editor/EditorSizeSetting.h"

#include "editor/SettingsFileCheck.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

juce::PropertiesFile::Options EditorSizeSetting::storageOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Scorvane";
    options.filenameSuffix = "settings";
    options.folderName = juce::SystemStats::getEnvironmentVariable ("SCORVANE_SETTINGS_FOLDER", {});
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = true;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // A change is written to disk 3 s after it is made, not at once.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

bool EditorSizeSetting::removeRefusedSettingsFiles (const juce::PropertiesFile::Options& options)
{
    bool allSafe = true;

    // Both files the framework opens: the per-user one and the common one.
    for (const bool commonToAllUsers : { false, true })
    {
        auto fileOptions = options;
        fileOptions.commonToAllUsers = commonToAllUsers;
        const auto file = fileOptions.getDefaultFile();

        if (SettingsFileCheck::isSafeToRead (file))
            continue;

        std::error_code error;
        // The error_code overload reports failure instead of throwing; success is judged by
        // checking the file again, so a failed removal leaves allSafe false.
        std::filesystem::remove (file.getFullPathName().toStdString(), error);
        allSafe = allSafe && SettingsFileCheck::isSafeToRead (file);
    }

    return allSafe;
}

double EditorSizeSetting::legalRatio (const juce::PropertySet* settings)
{
    if (settings == nullptr || ! settings->containsKey (key))
        return defaultSizeRatio;

    return legalRatio (settings->getValue (key));
}

double EditorSizeSetting::legalRatio (const juce::String& storedText)
{
    const auto text = storedText.trim().toStdString();
    const auto* first = text.data();
    const auto* last = first + text.size();
    // from_chars takes no leading '+', so one is skipped: ' +0.75 ' then parses as 0.75.
    if (first != last && *first == '+')
        ++first;

    // A plain decimal number and nothing else; one beyond a double's range is
    // refused, not overflowed. (The framework's reader turns any text into a
    // number, and its exponent can overflow.)
    double ratio = 0.0;
    const auto [end, error] = std::from_chars (first, last, ratio, std::chars_format::general);
    // '1e400' fails as out of range, '0.7x' stops before its end, and 'inf' or 'nan' parse but are
    // not finite; each gives the default 0.5.
    if (first == last || error != std::errc() || end != last || ! std::isfinite (ratio))
        return defaultSizeRatio;

    // '2' gives 1.0 and '0.1' gives 1/3, the smallest ratio.
    return juce::jlimit (smallestSizeRatio, largestSizeRatio, ratio);
}

juce::Point<int> EditorSizeSetting::windowSizeFor (double ratio)
{
    // At 0.5: 463 x 600.
    return { juce::roundToInt (ratio * designWidth), juce::roundToInt (ratio * designHeight) };
}
