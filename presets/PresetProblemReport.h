#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A preset action that failed, as the user is told of it: a short title and
    a message that names the file and says what went wrong. */
struct PresetProblem
{
    juce::String title;
    juce::String message;
};

/** Tells the user of a failed preset action. The preset box tells its
    problems through this, so that they can be caught without a window. */
using PresetProblemReport = std::function<void (const PresetProblem&)>;

/** The framework's alert window, shown without waiting for it to be closed.
    Message thread. */
void showPresetProblemAsync (const PresetProblem& problem);
