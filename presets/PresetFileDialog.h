#pragma once

#include "presets/PresetProblemReport.h"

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

/** The operating system's native file dialog (on Linux zenity's or
    kdialog's), or the framework's own file browser where there is none,
    shown modally on the message thread.

    The framework's browser crashes the host on a name in a folder it lists
    that is not UTF-8 text. It is never opened in such a folder: the user is
    told which names to rename instead, and nothing is chosen, as if the
    dialog had been cancelled. The folders the user browses to in it are the
    framework's alone. */
juce::File showNativePresetFileDialog (const PresetFileDialogRequest& request);

/** The same, with the framework's own browser whether or not the system has
    a dialog when `forceFrameworkBrowser` is true, and the problem told
    through `reportProblem` (tests, which have no window). */
juce::File showPresetFileDialog (const PresetFileDialogRequest& request, bool forceFrameworkBrowser,
                                 const PresetProblemReport& reportProblem);

/** Asks the user whether an existing file may be replaced; true to replace it.
    The preset manager asks this about the file it will write when that is
    not the file the dialog returned (and so not the one the dialog asked about). */
using PresetReplaceQuestion = std::function<bool (const juce::File& existingFile)>;

/** The framework's modal question, worded as its own file dialog asks it. */
bool askNativeWhetherToReplace (const juce::File& existingFile);
