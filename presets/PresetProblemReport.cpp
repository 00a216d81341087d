/*
 * Shows the user a failed preset action as the framework's warning alert, without waiting for it
 * to close.
 */
#include "presets/PresetProblemReport.h"

#include <juce_gui_basics/juce_gui_basics.h>

void showPresetProblemAsync (const PresetProblem& problem)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, problem.title, problem.message);
}
