// Fuzzes the preset folder scan: each input builds a folder tree (names of
// any bytes, links anywhere in the tree, folders to any depth) that the
// preset box then lists and loads the first preset of. Aborts when the menu
// and the manager's file list disagree, or when a listed file is not a preset
// inside the tree.
//
// An input is a list of commands, each an operation byte, most followed by a
// name (a length byte and that many bytes; "/" and NUL become "_"):
//   op % 5 == 0  folder  make a folder here and go into it
//            1  preset  make a file named name + ".rcp"
//            2  file    make a file named name
//            3  link    a link named name, to the folder or file picked by
//                       the next byte, or to nothing
//            4  up      go back to the folder above (never above the root)

#include "presets/PresetBox.h"
#include "processor/PluginProcessor.h"
#include "tests/TemporaryHome.h"
#include "tests/fuzz/FuzzingSession.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
/** Reads commands from the input and makes the tree they describe. */
class TreeBuilder
{
public:
    TreeBuilder (const std::string& rootPath, const std::uint8_t* data, std::size_t size)
        : bytes (data), end (data + size)
    {
        folders.push_back (rootPath);
        entries.push_back (rootPath);
        path.push_back (rootPath);
    }

    void build()
    {
        for (int command = 0; command < maximumCommands && bytes != end; ++command)
        {
            const auto op = *bytes++ % 5;
            if (op == 4)
            {
                if (path.size() > 1)
                    path.pop_back();
                continue;
            }

            const auto here = path.back() + "/" + nextName();
            if (op == 0 && ::mkdir (here.c_str(), 0755) == 0)
            {
                folders.push_back (here);
                entries.push_back (here);
                path.push_back (here);
            }
            else if (op == 1 || op == 2)
            {
                const auto file = op == 1 ? here + ".rcp" : here;
                const int descriptor = ::open (file.c_str(), O_CREAT | O_WRONLY, 0644);
                if (descriptor >= 0)
                {
                    ::close (descriptor);
                    entries.push_back (file);
                }
            }
            else if (op == 3)
            {
                const auto pick = bytes != end ? (std::size_t) *bytes++ : 0;
                const auto target = pick < entries.size() ? entries[pick] : folders.front() + "/nothing here";
                if (::symlink (target.c_str(), here.c_str()) == 0)
                    entries.push_back (here);
            }
        }
    }

private:
    std::string nextName()
    {
        std::string name;
        const std::size_t length = bytes != end ? *bytes++ : 0;
        for (std::size_t i = 0; i < length && bytes != end; ++i, ++bytes)
            name += (*bytes == '/' || *bytes == 0) ? '_' : (char) *bytes;

        return (name.empty() || name == "." || name == "..") ? "_" : name;
    }

    static constexpr int maximumCommands = 300;
    const std::uint8_t* bytes;
    const std::uint8_t* const end;
    std::vector<std::string> folders, entries, path;
};

struct PresetFolderFuzzing
{
    TemporaryHome home; // the processor writes its "Default" preset here
    juce::ScopedJuceInitialiser_GUI juce;
    std::unique_ptr<ZorudadadAudioProcessor> processor = std::make_unique<ZorudadadAudioProcessor>();
    ProcessorPresetManager& manager = *processor->presetManager;
    const juce::File root = home.getFolder().getChildFile ("Fuzzed");
    std::unique_ptr<PresetBox> box;

    PresetFolderFuzzing()
    {
        manager.presetFolder = root;
        manager.chooseFile = [] (const PresetFileDialogRequest&) { return juce::File(); };
        box = std::make_unique<PresetBox> (manager);
    }

    void scanTreeOf (const std::uint8_t* data, std::size_t size)
    {
        std::error_code ignored;
        std::filesystem::remove_all (root.getFullPathName().toStdString(), ignored);
        if (! root.createDirectory())
            failFuzzing ("could not make the preset folder");
        TreeBuilder (root.getFullPathName().toStdString(), data, size).build();

        box->refreshMenu();
        checkMenuMatchesFiles();

        box->setSelectedItemIndex (-1, juce::dontSendNotification);
        box->setSelectedItemIndex (0, juce::sendNotificationSync);
    }

    void checkMenuMatchesFiles()
    {
        if (box->getNumItems() != manager.presetFiles.size())
            failFuzzing ("the menu and the preset files differ in number");

        const auto rootPath = root.getFullPathName() + "/";
        for (int i = 0; i < manager.presetFiles.size(); ++i)
        {
            const auto& file = manager.presetFiles.getReference (i);
            if (! file.getFullPathName().startsWith (rootPath))
                failFuzzing ("a listed preset lies outside the preset folder");
            if (! file.getFileName().endsWithIgnoreCase (".rcp"))
                failFuzzing ("a listed file is not a preset");
            if (box->getItemText (i) != file.getFileName().dropLastCharacters (4))
                failFuzzing ("an item does not show its file's name");
        }
    }
};
} // namespace

// The entry points libFuzzer calls.
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzingSession<PresetFolderFuzzing>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzingSession<PresetFolderFuzzing>().scanTreeOf (data, size);
    return 0;
}
