#include "presets/PresetFileDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

juce::File showNativePresetFileDialog (const PresetFileDialogRequest& request)
{
    juce::FileChooser chooser (request.title, request.initialFileOrDirectory, request.filePattern,
                               true, false, nullptr);

    const auto flags = request.mode == PresetFileDialogRequest::Mode::save
                           ? juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                 | juce::FileBrowserComponent::warnAboutOverwriting
                           : juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles;

    if (chooser.showDialog (flags, nullptr))
        return chooser.getResult();

    return {};
}
