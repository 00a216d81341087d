#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What a preset file dialog asks the user for. */
struct PresetFileDialogRequest
{
    enum class Mode
    {
        save,
        open
    };

    Mode mode = Mode::open;
    juce::String title;
    juce::File initialFileOrDirectory;
    juce::String filePattern;
};

/** Asks the user for a file; returns an empty file when the user cancels.
    The preset manager and the preset box call their dialogs through this, so
    that they can be answered without a window. */
using PresetFileDialog = std::function<juce::File (const PresetFileDialogRequest&)>;

/** The operating system's native file dialog, shown modally on the message thread. */
juce::File showNativePresetFileDialog (const PresetFileDialogRequest& request);
