#include "editor/EditorSizeSetting.h"

#include <cmath>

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
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

double EditorSizeSetting::legalRatio (const juce::PropertySet* settings)
{
    if (settings == nullptr || ! settings->containsKey (key))
        return defaultSizeRatio;

    return legalRatio (settings->getValue (key));
}

double EditorSizeSetting::legalRatio (const juce::String& storedText)
{
    const auto text = storedText.trim();

    // getDoubleValue reads any text, "abc" as 0 and "nan" as 0: only plain
    // decimal numbers count, the rest is as good as no setting at all.
    if (text.isEmpty() || ! text.containsOnly ("0123456789+-.eE") || ! text.containsAnyOf ("0123456789"))
        return defaultSizeRatio;

    const auto ratio = text.getDoubleValue();

    if (! std::isfinite (ratio))
        return defaultSizeRatio;

    return juce::jlimit (smallestSizeRatio, largestSizeRatio, ratio);
}

juce::Point<int> EditorSizeSetting::windowSizeFor (double ratio)
{
    return { juce::roundToInt (ratio * designWidth), juce::roundToInt (ratio * designHeight) };
}
