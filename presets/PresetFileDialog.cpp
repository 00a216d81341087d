#include "presets/PresetFileDialog.h"

#include "presets/PresetFileIo.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <filesystem>
#include <system_error>

namespace
{
/** How many unreadable names a message lists; a folder full of them gets a
    count of the rest. */
constexpr int maximumNamesListed = 10;

/** The folder the framework's browser lists first for this request. */
juce::File folderListedFirst (const PresetFileDialogRequest& request)
{
    const auto& initial = request.initialFileOrDirectory;
    return initial.isDirectory() ? initial : initial.getParentDirectory();
}

/** The names in `folder` that are not UTF-8 text, as they can be shown, in
    the order the system lists them. Listed as the preset box lists, without
    the framework, which cannot hold such a name. */
juce::StringArray namesThatAreNotText (const juce::File& folder)
{
    juce::StringArray names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry (PresetFileIo::pathOf (folder), error), end;
         ! error && entry != end; entry.increment (error))
    {
        const auto name = entry->path().filename();
        if (! PresetFileIo::textOf (name))
            names.add (PresetFileIo::displayTextOf (name));
    }
    return names;
}

PresetProblem browserCannotShow (const juce::File& folder, const juce::StringArray& names, PresetFileDialogRequest::Mode mode)
{
    auto listed = names;
    listed.removeRange (maximumNamesListed, names.size());
    if (names.size() > maximumNamesListed)
        listed.add ("and " + juce::String (names.size() - maximumNamesListed) + " more");

    return { "Preset folder not shown",
             "The file browser cannot show this folder: some names in it are not UTF-8 text, and the browser "
             "would crash the host on them.\n"
                 + folder.getFullPathName() + "\n\n" + listed.joinIntoString ("\n")
                 + "\n\nRename them, or install zenity or kdialog, whose file dialogs can show them. "
                 + (mode == PresetFileDialogRequest::Mode::save ? "Nothing was saved." : "Nothing was loaded.") };
}
} // namespace

juce::File showNativePresetFileDialog (const PresetFileDialogRequest& request)
{
    return showPresetFileDialog (request, false, showPresetProblemAsync);
}

juce::File showPresetFileDialog (const PresetFileDialogRequest& request, bool forceFrameworkBrowser,
                                 const PresetProblemReport& reportProblem)
{
    // The framework shows its own browser where the system has no dialog.
    const bool frameworkBrowser = forceFrameworkBrowser || ! juce::FileChooser::isPlatformDialogAvailable();

    if (frameworkBrowser)
    {
        const auto folder = folderListedFirst (request);
        if (const auto names = namesThatAreNotText (folder); ! names.isEmpty())
        {
            reportProblem (browserCannotShow (folder, names, request.mode));
            return {};
        }
    }

    juce::FileChooser chooser (request.title, request.initialFileOrDirectory, request.filePattern,
                               ! frameworkBrowser, false, nullptr);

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
