#include "PresetTestFixture.h"

#include "presets/PresetBarActions.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
/** Presets x (in Bass), A, b and c, each with its own drive setting, in a
    folder of their own; the box is made over them. */
class PresetBar : public PresetTest
{
protected:
    std::unique_ptr<PresetBox> box;

    void SetUp() override
    {
        PresetTest::SetUp();
        useEmptyPresetFolder();
        const std::pair<const char*, float> presets[] = { { "Bass/x", 0.1f }, { "A", 0.2f }, { "b", 0.3f }, { "c", 0.4f } };
        for (const auto& [path, drive] : presets)
            writeFile (juce::String (path) + ".rcp", stateBlockWith ("driveKnob", drive, juce::String (path).fromLastOccurrenceOf ("/", false, false)));
        makeBox();
    }

    /** A new box over the manager, as a new editor makes. */
    void makeBox() { box = std::make_unique<PresetBox> (manager); }

    /** The file of the item the box has selected, or none. */
    juce::File selectedFile() const { return manager.presetFiles[box->getSelectedItemIndex()]; }

    /** Runs an action, then lets the box load what it selected. */
    void press (void (*action) (PresetBox&))
    {
        action (*box);
        deliverPendingMessages();
    }

    void select (const juce::String& name)
    {
        box->setText (name, juce::sendNotificationAsync);
        deliverPendingMessages();
    }
};

/** Sets or clears the file's immutable flag, which even root cannot delete
    through; false where the file system has no such flag. */
bool setImmutable (const juce::File& file, bool immutable)
{
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);
    if (descriptor < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = done && ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close (descriptor);
    return done;
}
} // namespace

TEST_F (PresetBar, nextAndPreviousStepThroughEveryPresetAcrossSubFoldersAndWrap)
{
    select ("A");

    const std::pair<void (*) (PresetBox&), const char*> steps[] = {
        { PresetBarActions::selectNextPreset, "b" },     { PresetBarActions::selectNextPreset, "c" },
        { PresetBarActions::selectNextPreset, "x" },     { PresetBarActions::selectNextPreset, "A" },
        { PresetBarActions::selectPreviousPreset, "x" }, { PresetBarActions::selectPreviousPreset, "c" },
    };
    const std::map<juce::String, float> driveOf { { "x", 0.1f }, { "A", 0.2f }, { "b", 0.3f }, { "c", 0.4f } };

    for (const auto& [action, expected] : steps)
    {
        press (action);
        EXPECT_EQ (box->getText(), expected);
        EXPECT_FLOAT_EQ (rawValue ("driveKnob"), driveOf.at (expected)) << "loaded " << expected;
    }
}

TEST_F (PresetBar, underTheModifiedMarkNextGoesToTheFirstPreviousToTheLastAndDeleteDoesNothing)
{
    const auto markModified = [this]
    {
        setRawValue ("driveKnob", 1.5f);
        flushParametersToState();
        box->refreshMenu();
    };

    select ("b");
    markModified();
    ASSERT_EQ (box->getText(), "b*");

    press (PresetBarActions::deleteSelectedPreset);
    EXPECT_TRUE (presetFile ("b.rcp").existsAsFile());
    EXPECT_EQ (box->getText(), "b*");

    press (PresetBarActions::selectNextPreset);
    EXPECT_EQ (box->getText(), "x");
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.1f) << "unsaved changes are discarded";

    markModified();
    press (PresetBarActions::selectPreviousPreset);
    EXPECT_EQ (box->getText(), "c");
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.4f);
}

TEST_F (PresetBar, deletingTheSelectedPresetRemovesItAndClearsTheCurrentPreset)
{
    select ("b");

    press (PresetBarActions::deleteSelectedPreset);

    EXPECT_FALSE (presetFile ("b.rcp").exists());
    EXPECT_EQ (currentPreset(), "");
    EXPECT_FALSE (isModified());
    EXPECT_EQ (describe (*box->getRootMenu()), "Bass[x=1] A=2 c=3");
    EXPECT_EQ (box->getText(), "");
    EXPECT_EQ (box->getSelectedItemIndex(), -1);
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.3f) << "deleting loads nothing";
}

TEST_F (PresetBar, deletingTheLastPresetLeavesAnEmptyMenu)
{
    presetFile ("Bass").deleteRecursively();
    presetFile ("A.rcp").deleteFile();
    presetFile ("b.rcp").deleteFile();
    box->refreshMenu();
    select ("c");

    press (PresetBarActions::deleteSelectedPreset);

    EXPECT_EQ (box->getNumItems(), 0);
    EXPECT_EQ (box->getRootMenu()->getNumItems(), 0);
}

TEST_F (PresetBar, deleteWithNothingSelectedOrTheFileGoneDoesNothing)
{
    box->setText ("", juce::dontSendNotification);
    press (PresetBarActions::deleteSelectedPreset);
    EXPECT_EQ (currentPreset(), "Default");
    EXPECT_EQ (manager.presetFiles.size(), 4);

    select ("A");
    presetFile ("A.rcp").deleteFile();
    press (PresetBarActions::deleteSelectedPreset);
    EXPECT_EQ (currentPreset(), "A");
    EXPECT_EQ (box->getText(), "A");
}

TEST_F (PresetBar, aFileTheSystemKeepsIsNotShownAsDeleted)
{
    select ("b");
    const auto kept = presetFile ("b.rcp");
    if (! setImmutable (kept, true))
        GTEST_SKIP() << "this file system cannot make a file undeletable";

    press (PresetBarActions::deleteSelectedPreset);
    setImmutable (kept, false);

    EXPECT_TRUE (kept.existsAsFile());
    EXPECT_EQ (currentPreset(), "b");
    EXPECT_EQ (box->getText(), "b");
    EXPECT_EQ (manager.presetFiles.size(), 4);
}

TEST_F (PresetBar, onAnEmptyBoxPreviousAndNextSelectAndLoadNothing)
{
    manager.presetFolder = home.getFolder().getChildFile ("Empty");
    box = std::make_unique<PresetBox> (manager);
    const auto before = currentStateBlock();

    for (auto* action : { PresetBarActions::selectPreviousPreset, PresetBarActions::selectNextPreset })
    {
        press (action);
        EXPECT_EQ (box->getSelectedItemIndex(), -1);
        EXPECT_EQ (currentStateBlock(), before);
        EXPECT_TRUE (dialogRequests.empty());
    }
}

TEST_F (PresetBar, savingListsSelectsAndShowsTheNewPreset)
{
    select ("A");
    setRawValue ("driveKnob", 1.25f);
    dialogAnswer = presetFile ("Bass/Deep.rcp");

    press (PresetBarActions::savePreset);

    EXPECT_EQ (describe (*box->getRootMenu()), "Bass[Deep=1 x=2] A=3 b=4 c=5");
    EXPECT_EQ (box->getText(), "Deep");
    EXPECT_EQ (box->getSelectedItemIndex(), 0);
    EXPECT_FALSE (isModified());
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 1.25f) << "the rebuild reloads the file just written";
}

TEST_F (PresetBar, aCancelledSaveWritesNothingAndShowsTheMark)
{
    select ("A");
    setRawValue ("driveKnob", 1.25f);
    flushParametersToState();
    const auto filesBefore = manager.presetFolder.findChildFiles (juce::File::findFilesAndDirectories, true);

    press (PresetBarActions::savePreset);

    EXPECT_EQ (dialogRequests.size(), 1u);
    EXPECT_EQ (manager.presetFolder.findChildFiles (juce::File::findFilesAndDirectories, true), filesBefore);
    EXPECT_EQ (currentPreset(), "A");
    EXPECT_EQ (box->getText(), "A*");
}

TEST_F (PresetBar, savingUnderANameASubFolderAlsoHoldsKeepsTheSoundAndSelectsTheFileWritten)
{
    select ("A");
    setRawValue ("driveKnob", 0.75f);
    dialogAnswer = presetFile ("x.rcp"); // Bass/x.rcp holds drive 0.1

    press (PresetBarActions::savePreset);

    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.75f) << "the sound just saved stays";
    EXPECT_EQ (selectedFile(), presetFile ("x.rcp"));
    EXPECT_EQ (box->getText(), "x");
    EXPECT_FALSE (isModified());
}

TEST_F (PresetBar, theBoxKeepsTheNamesakeThatWasLoadedAndARebuildLoadsNothing)
{
    const auto fromHost = stateBlockWith ("driveKnob", 0.9f, "x");
    const auto topX = writeFile ("x.rcp", stateBlockWith ("driveKnob", 0.5f, "x"));
    box->refreshMenu();
    ASSERT_EQ (describe (*box->getRootMenu()), "Bass[x=1] A=2 b=3 c=4 x=5");
    box->setSelectedItemIndex (4, juce::sendNotificationAsync); // the user picks the top-level x
    deliverPendingMessages();
    ASSERT_FLOAT_EQ (rawValue ("driveKnob"), 0.5f);

    box->refreshMenu(); // as after a cancelled save
    deliverPendingMessages();
    EXPECT_EQ (selectedFile(), topX);
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.5f);

    makeBox(); // the editor closed and opened again
    deliverPendingMessages();
    EXPECT_EQ (selectedFile(), topX);
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.5f);

    // A state the host restores names its preset but not the file: the first
    // item of that name is shown, and nothing is loaded.
    processor->setStateInformation (fromHost.getData(), (int) fromHost.getSize());
    box->refreshMenu();
    deliverPendingMessages();
    EXPECT_EQ (selectedFile(), presetFile ("Bass/x.rcp"));
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.9f);
}
