// The framework's own file browser (shown where the system has no file
// dialog) builds a string from every name in the folder it lists, and a name
// that is not UTF-8 text makes it write past that string: it must never be
// opened in such a folder. Headless: the browser is never reached.

#include "PresetTestFixture.h"

#include "presets/PresetFileDialog.h"

#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
class PresetFileDialogs : public PresetTest
{
protected:
    std::vector<PresetProblem> problems;

    void SetUp() override
    {
        PresetTest::SetUp();
        manager.chooseFile = [this] (const PresetFileDialogRequest& request)
        {
            dialogRequests.push_back (request);
            return showPresetFileDialog (request, true, [this] (const PresetProblem& problem) { problems.push_back (problem); });
        };
    }

    /** An entry whose name is the given bytes, which need not be text. */
    void makeRawEntry (const juce::File& folder, const char* name, bool asFolder) const
    {
        const auto path = folder.getFullPathName().toStdString() + "/" + name;
        if (asFolder)
            ASSERT_EQ (::mkdir (path.c_str(), 0755), 0);
        else
            ASSERT_EQ (::close (::open (path.c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    }

    void expectTheUserToldToRename (const juce::File& folder, const char* outcome)
    {
        ASSERT_EQ (problems.size(), 1u);
        const auto& message = problems[0].message;
        EXPECT_TRUE (message.contains (folder.getFullPathName())) << message;
        EXPECT_TRUE (message.contains (juce::CharPointer_UTF8 ("Voil\xef\xbf\xbd - bass.rcp"))) << message;
        EXPECT_TRUE (message.contains (juce::CharPointer_UTF8 ("Caf\xef\xbf\xbd"))) << message;
        EXPECT_FALSE (message.contains ("Kept")) << message;
        EXPECT_TRUE (message.contains (outcome)) << message;
        problems.clear();
    }
};
} // namespace

TEST_F (PresetFileDialogs, theFrameworksBrowserIsNotOpenedInAFolderHoldingANameThatIsNotText)
{
    const auto root = useEmptyPresetFolder();
    writeFile ("Kept.rcp", currentStateBlock());
    makeRawEntry (root, "Voil\xe0 - bass.rcp", false); // Latin-1, as archives from other systems leave it
    makeRawEntry (root, "Caf\xe9", true);

    // Save: nothing is written, and the state keeps its name.
    const auto nameBefore = currentPreset();
    const auto saved = manager.savePresetInternal (nullptr, juce::File());
    EXPECT_EQ (saved.outcome, ProcessorPresetManager::SaveResult::Outcome::cancelled);
    EXPECT_EQ (currentPreset(), nameBefore);
    EXPECT_FALSE (presetFile ("New Preset.rcp").exists());
    expectTheUserToldToRename (root, "Nothing was saved.");

    // "Choose preset..." for a preset that has vanished: nothing is loaded.
    const auto vanishing = writeFile ("Vanishing.rcp", stateBlockWith ("driveKnob", 1.4f, "Vanishing"));
    PresetBox box (manager);
    vanishing.deleteFile();
    const auto stateBefore = currentStateBlock();
    box.setSelectedItemIndex (box.getNumItems() - 1);
    deliverPendingMessages();
    ASSERT_EQ (dialogRequests.size(), 2u);
    EXPECT_EQ (dialogRequests[1].title, "Choose preset...");
    EXPECT_EQ (currentStateBlock(), stateBefore);
    expectTheUserToldToRename (root, "Nothing was loaded.");
}
