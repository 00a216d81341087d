/*
 * Asks a preset question in the framework's OK/Cancel box, with the question's own go-ahead label;
 * true means go ahead.
 */
#include "presets/PresetQuestion.h"

#include <juce_gui_basics/juce_gui_basics.h>

bool askPresetQuestionModally (const PresetQuestion& question)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon, question.title, question.message,
                                               question.goAheadButton, TRANS ("Cancel"), nullptr, nullptr);
}
