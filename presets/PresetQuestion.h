#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** A question the preset bar asks before it does something the user may not
    mean: a title, a message that names the file, and the button that goes
    ahead (the other one cancels). */
struct PresetQuestion
{
    juce::String title;
    juce::String message;
    juce::String goAheadButton;
};

/** Asks the user; true to go ahead. The preset box asks through this, so
    that tests can answer without a window. */
using PresetQuestionAsker = std::function<bool (const PresetQuestion&)>;

/** The framework's modal question window. Message thread. */
bool askPresetQuestionModally (const PresetQuestion& question);
