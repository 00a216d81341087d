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

/** Asks the user whether an existing file may be replaced; true to replace it.
    The preset manager asks this about the file it will write when that is
    not the file the dialog returned (and so not the one the dialog asked about). */
using PresetReplaceQuestion = std::function<bool (const juce::File& existingFile)>;

/** The framework's modal question, worded as its own file dialog asks it. */
bool askNativeWhetherToReplace (const juce::File& existingFile);
