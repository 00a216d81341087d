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

bool askNativeWhetherToReplace (const juce::File& existingFile)
{
    return juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::WarningIcon,
                                               TRANS ("File already exists"),
                                               TRANS ("There's already a file called: FLNM")
                                                       .replace ("FLNM", existingFile.getFullPathName())
                                                   + "\n\n" + TRANS ("Are you sure you want to overwrite it?"),
                                               TRANS ("Overwrite"), TRANS ("Cancel"), nullptr, nullptr);
}
