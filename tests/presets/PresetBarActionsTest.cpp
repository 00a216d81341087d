/*
 * Tests the preset bar's actions (next, previous, delete and save) by running them on a PresetBox
 * built over the fixture's preset manager. The four presets each hold a different drive value, so
 * reading the drive after an action shows which file, if any, was loaded. The box's problems and
 * questions go into vectors, and each question gets questionAnswer as its reply. press runs an
 * action and then delivers pending messages, so that asynchronous selections have loaded before
 * the checks run. Failures come from real file-system conditions: an immutable file, a plain file
 * where the trash folder belongs, a file-size limit and names that are too long.
 */
#include "PresetTestFixture.h"
#include "ScopedFileSizeLimit.h"

#include "presets/PresetBarActions.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{
/** Presets x (in Bass), A, b and c, each with its own drive setting, in a
    folder of their own; the box is made over them. */
class PresetBar : public PresetTest
{
protected:
    // Made in SetUp by makeBox. Some tests replace it, or build a second box beside it for another
    // processor instance.
    std::unique_ptr<PresetBox> box;

    // The order matters: the presets have to exist before makeBox, because the box's menu is built
    // from whatever is in the folder at that moment.
    void SetUp() override
    {
        PresetTest::SetUp();
        useEmptyPresetFolder();
        // Drives 0.1, 0.2, 0.3 and 0.4 identify x, A, b and c. The preset name is the part of the
        // path after the last slash, so "Bass/x" is named "x".
        const std::pair<const char*, float> presets[] = { { "Bass/x", 0.1f }, { "A", 0.2f }, { "b", 0.3f }, { "c", 0.4f } };
        for (const auto& [path, drive] : presets)
            writeFile (juce::String (path) + ".rcp", stateBlockWith ("driveKnob", drive, juce::String (path).fromLastOccurrenceOf ("/", false, false)));
        makeBox();
    }

    /** A new box over the manager, as a new editor makes; its problems and
        questions are kept here, and its questions answered with questionAnswer. */
    void makeBox()
    {
        // Replacing the pointer destroys the previous box first, just as closing the editor would.
        box = std::make_unique<PresetBox> (manager);
        tellAndAskHere (*box);
    }

    void tellAndAskHere (PresetBox& presetBox)
    {
        // Both lambdas capture this, so the replies and records belong to this fixture whichever
        // box asks.
        presetBox.reportProblem = [this] (const PresetProblem& problem) { problems.push_back (problem); };
        presetBox.askQuestion = [this] (const PresetQuestion& question)
        {
            questions.push_back (question);
            // questionAnswer is read when the question is asked, so a test must set it before
            // pressing.
            return questionAnswer;
        };
    }

    // These collect entries across a whole test; a loop that checks counts clears them first.
    // Because questionAnswer starts false, questions are declined unless a test says otherwise.
    std::vector<PresetProblem> problems;
    std::vector<PresetQuestion> questions;
    bool questionAnswer = false;

    // The trash location of the freedesktop.org trash specification, under the temporary home.
    juce::File trashFolder() const { return home.getFolder().getChildFile (".local/share/Trash"); }

    /** The file of the item the box has selected, or none. */
    juce::File selectedFile() const { return manager.presetFiles[box->getSelectedItemIndex()]; }

    /** Every file and folder below the preset folder, with each file's bytes
        (as text: the framework's blocks cannot compare two empty ones). */
    std::map<juce::String, std::string> folderContents() const
    {
        std::map<juce::String, std::string> contents;
        // The search is recursive and lists folders as well, so a new folder, even an empty one,
        // also counts as a difference.
        for (const auto& file : manager.presetFolder.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
        {
            const auto bytes = contentsOf (file);
            // Keys are relative paths, so comparing two snapshots catches any entry added, removed
            // or rewritten.
            contents[file.getRelativePathFrom (manager.presetFolder)] =
                file.isDirectory() ? std::string ("(folder)")
                                   : std::string (static_cast<const char*> (bytes.getData()), bytes.getSize());
        }
        return contents;
    }

    /** Runs an action, then lets the box load what it selected. */
    void press (void (*action) (PresetBox&))
    {
        action (*box);
        // Selections are posted asynchronously, so without this step the load an action triggers
        // would happen only after the checks.
        deliverPendingMessages();
    }

    void select (const juce::String& name)
    {
        // Sending asynchronously mimics the user picking an item, and the preset loads once
        // messages are delivered.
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
    // The current flags are read first so that only the immutable bit changes; if reading fails,
    // no set is attempted.
    bool done = ::ioctl (descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    // Setting this flag needs privilege, so the call can fail even where the file system supports
    // the flag.
    done = done && ::ioctl (descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close (descriptor);
    return done;
}
} // namespace

// x comes first in the menu because the Bass folder is listed before A, b and c. That makes c to x
// the wrap going forward, and A to x the wrap going back.
TEST_F (PresetBar, nextAndPreviousStepThroughEveryPresetAcrossSubFoldersAndWrap)
{
    select ("A");

    const std::pair<void (*) (PresetBox&), const char*> steps[] = {
        { PresetBarActions::selectNextPreset, "b" },     { PresetBarActions::selectNextPreset, "c" },
        { PresetBarActions::selectNextPreset, "x" },     { PresetBarActions::selectNextPreset, "A" },
        { PresetBarActions::selectPreviousPreset, "x" }, { PresetBarActions::selectPreviousPreset, "c" },
    };
    // Checking the drive as well as the text proves the step loaded the file whose name is shown.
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
    // The flush and the refresh are both needed before the box shows the "*" mark.
    const auto markModified = [this]
    {
        setRawValue ("driveKnob", 1.5f);
        flushParametersToState();
        box->refreshMenu();
    };

    select ("b");
    markModified();
    ASSERT_EQ (box->getText(), "b*");

    // With unsaved changes present, the test expects delete to leave the file and the mark
    // untouched.
    press (PresetBarActions::deleteSelectedPreset);
    EXPECT_TRUE (presetFile ("b.rcp").existsAsFile());
    EXPECT_EQ (box->getText(), "b*");

    // From the mark, next goes to the first item (x), not to c after b.
    press (PresetBarActions::selectNextPreset);
    EXPECT_EQ (box->getText(), "x");
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.1f) << "unsaved changes are discarded";

    markModified();
    press (PresetBarActions::selectPreviousPreset);
    EXPECT_EQ (box->getText(), "c");
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.4f);
}

// After the delete the test expects the menu to renumber, and the drive to stay at b's 0.3 because
// nothing is loaded.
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
    // These files are removed behind the box's back, so refreshMenu has to run before c can be
    // selected.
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
    // Clearing the text without a notification leaves the fixture's "Default" as the current
    // preset, with nothing selected.
    box->setText ("", juce::dontSendNotification);
    press (PresetBarActions::deleteSelectedPreset);
    EXPECT_EQ (currentPreset(), "Default");
    EXPECT_EQ (manager.presetFiles.size(), 4);

    select ("A");
    // The file disappears after it was selected, so delete finds nothing to remove and keeps A
    // current.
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

    // The test expects one question, because the trash cannot take the file, and then one problem,
    // because deleting for good fails too.
    questionAnswer = true; // delete it for good, since it cannot go to the trash
    press (PresetBarActions::deleteSelectedPreset);
    // The flag is cleared before any assertion can return early, so the temporary folder can still
    // be removed.
    setImmutable (kept, false);

    ASSERT_EQ (questions.size(), 1u);
    EXPECT_TRUE (questions[0].message.contains ("could not be moved to the trash")) << questions[0].message;
    ASSERT_EQ (problems.size(), 1u);
    EXPECT_TRUE (problems[0].message.contains (kept.getFullPathName())) << problems[0].message;
    EXPECT_TRUE (problems[0].message.contains ("could not be deleted")) << problems[0].message;
    EXPECT_TRUE (kept.existsAsFile());
    EXPECT_EQ (currentPreset(), "b");
    EXPECT_EQ (box->getText(), "b");
    EXPECT_EQ (manager.presetFiles.size(), 4);
}

TEST_F (PresetBar, onAnEmptyBoxPreviousAndNextSelectAndLoadNothing)
{
    // The box is built without tellAndAskHere, so dialogRequests and the unchanged state are what
    // show that nothing happened.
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
    // The save dialog answers with this file. Deep sorts before x inside Bass, so it becomes item
    // 1 and selected index 0.
    dialogAnswer = presetFile ("Bass/Deep.rcp");

    press (PresetBarActions::savePreset);

    EXPECT_EQ (describe (*box->getRootMenu()), "Bass[Deep=1 x=2] A=3 b=4 c=5");
    EXPECT_EQ (box->getText(), "Deep");
    EXPECT_EQ (box->getSelectedItemIndex(), 0);
    EXPECT_FALSE (isModified());
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 1.25f) << "the rebuild reloads the file just written";
}

// No dialogAnswer is set, so the single dialog request is treated as cancelled.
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

// Bass/x shares the name x, but the selection has to be the top-level file just written, and the
// drive has to stay at 0.75 rather than Bass/x's 0.1.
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

// Three values tell the sources apart: host state 0.9, top-level x 0.5, Bass/x 0.1.
TEST_F (PresetBar, theBoxKeepsTheNamesakeThatWasLoadedAndARebuildLoadsNothing)
{
    const auto fromHost = stateBlockWith ("driveKnob", 0.9f, "x");
    const auto topX = writeFile ("x.rcp", stateBlockWith ("driveKnob", 0.5f, "x"));
    box->refreshMenu();
    ASSERT_EQ (describe (*box->getRootMenu()), "Bass[x=1] A=2 b=3 c=4 x=5");
    // The menu reads Bass[x=1] A=2 b=3 c=4 x=5, so index 4 is the top-level x.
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
    // The host's state names x, so the first x in the menu, Bass/x, is selected. The drive stays
    // 0.9, which shows nothing was loaded.
    EXPECT_EQ (selectedFile(), presetFile ("Bass/x.rcp"));
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.9f);
}

TEST_F (PresetBar, namesAsLongAsTheSystemAllowsAreSavedListedAndSelected)
{
    const auto accented = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 125) + "x";
    ASSERT_EQ (accented.getNumBytesAsUTF8(), 251u);
    // With .rcp added each name is 244 or 255 bytes, and the typed ".rcp" name keeps its
    // extension. The failed-save test's 252-byte name, at 256 bytes, is one byte over.
    const juce::String typedNames[] = {
        juce::String::repeatedString ("m", 240),
        juce::String::repeatedString ("n", 251),
        juce::String::repeatedString ("e", 251) + ".rcp",
        accented,
    };

    for (const auto& typed : typedNames)
    {
        SCOPED_TRACE (typed.getNumBytesAsUTF8());
        dialogAnswer = presetFile (typed);
        // withFileExtension leaves a name already ending in .rcp as it is and appends the
        // extension otherwise.
        const auto written = dialogAnswer.withFileExtension (".rcp");

        press (PresetBarActions::savePreset);

        EXPECT_EQ (contentsOf (written), currentStateBlock());
        EXPECT_EQ (selectedFile(), written);
        EXPECT_EQ (box->getText(), written.getFileNameWithoutExtension());
        EXPECT_TRUE (problems.empty());
    }
    // The count is not recursive, so Bass/x is not included in it.
    EXPECT_EQ (manager.presetFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 4 + 4)
        << "Bass, A, b, c and the new presets: no temporary file left";
}

TEST_F (PresetBar, aFailedSaveTellsTheUserWhatFailedAndChangesNothing)
{
    struct Case
    {
        const char* what;
        // Called inside the loop, so each case's obstacle is made after the state is reset.
        std::function<juce::File()> answer;
        const char* reason;
        bool limitFileSize = false;
    };
    const Case cases[] = {
        { "a folder where the file should be",
          [this]
          {
              // The folder takes the exact name the save would write, extension included.
              presetFile ("Busy.rcp").createDirectory();
              return presetFile ("Busy.rcp");
          },
          "folder" },
        { "a path through a regular file", [this] { return writeFile ("Plain").getChildFile ("Inside.rcp"); },
          "Not a directory" },
        { "a full disk, over an existing preset", [this] { return presetFile ("b.rcp"); }, "File too large", true },
        { "a name one byte too long once the extension is added",
          [this] { return presetFile (juce::String::repeatedString ("n", 252)); }, "File name too long" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        select ("A");
        setRawValue ("driveKnob", 1.25f);
        flushParametersToState();
        dialogAnswer = c.answer();
        const auto target = dialogAnswer.withFileExtension (".rcp");
        // The snapshot is taken after c.answer(), so the obstacle itself is part of the state that
        // must stay unchanged.
        const auto filesBefore = folderContents();
        problems.clear();

        {
            // The limit covers only the save call inside these braces. It is lifted before
            // messages are delivered and before the folder is compared.
            std::optional<ScopedFileSizeLimit> fullDisk;
            if (c.limitFileSize)
                fullDisk.emplace (64);
            PresetBarActions::savePreset (*box);
        }
        deliverPendingMessages();

        // Each case must produce exactly one problem naming the target with its .rcp extension,
        // the words "could not be saved" and the system's reason.
        ASSERT_EQ (problems.size(), 1u);
        EXPECT_TRUE (problems[0].message.contains (target.getFullPathName())) << problems[0].message;
        EXPECT_TRUE (problems[0].message.contains ("could not be saved")) << problems[0].message;
        EXPECT_TRUE (problems[0].message.contains (c.reason)) << problems[0].message;
        EXPECT_EQ (folderContents(), filesBefore);
        EXPECT_EQ (currentPreset(), "A");
        EXPECT_TRUE (isModified());
        EXPECT_EQ (box->getText(), "A*");
        EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 1.25f);
    }
}

TEST_F (PresetBar, deletedPresetsGoToTheUsersTrashWithTheRecordThatPutsThemBackAskingNothing)
{
    struct Case
    {
        const char* what;
        const char* trashFolder; // under the home folder: made before the delete, or none
    };
    const Case cases[] = {
        { "a home without a trash yet", nullptr },
        { "a trash that exists", ".local/share/Trash/files" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The trash is looked for under otherHome's folder, so each case starts with a home of its
        // own.
        const TemporaryHome otherHome;
        if (c.trashFolder != nullptr)
        {
            ASSERT_TRUE (otherHome.getFolder().getChildFile (c.trashFolder).createDirectory());
        }
        // b.rcp is written again for each case, because the previous case moved it to the trash.
        const auto preset = writeFile ("b.rcp", stateBlockWith ("driveKnob", 0.3f, "b"));
        const auto bytes = contentsOf (preset);
        box->refreshMenu();
        select ("b");

        press (PresetBarActions::deleteSelectedPreset);

        EXPECT_FALSE (preset.exists());
        EXPECT_EQ (describe (*box->getRootMenu()), "Bass[x=1] A=2 c=3");
        EXPECT_EQ (currentPreset(), "");
        EXPECT_TRUE (problems.empty());
        EXPECT_TRUE (questions.empty());
        const auto trash = otherHome.getFolder().getChildFile (".local/share/Trash");
        EXPECT_EQ (contentsOf (trash.getChildFile ("files/b.rcp")), bytes);
        // Following the freedesktop.org trash layout, the file goes to files/ and info/ records
        // its original path, which lets it be restored.
        EXPECT_TRUE (trash.getChildFile ("info/b.rcp.trashinfo").loadFileAsString().contains ("\nPath=" + preset.getFullPathName() + "\n"));
    }
}

TEST_F (PresetBar, whenTheTrashRefusesThePresetDeleteSaysWhyAndDeletesForGoodOnlyWhenTheUserSaysSo)
{
    ASSERT_TRUE (trashFolder().getParentDirectory().createDirectory());
    // A regular file where the trash folder belongs makes every move to the trash fail.
    ASSERT_TRUE (trashFolder().replaceWithText ("a file where the trash should be"));
    const auto preset = presetFile ("b.rcp");

    // Keeping comes first so the file is still there for the delete-for-good pass.
    for (const bool deleteForGood : { false, true })
    {
        SCOPED_TRACE (deleteForGood ? "delete for good" : "keep it");
        select ("b");
        questions.clear();
        questionAnswer = deleteForGood;

        press (PresetBarActions::deleteSelectedPreset);

        ASSERT_EQ (questions.size(), 1u);
        EXPECT_TRUE (questions[0].message.contains (preset.getFullPathName())) << questions[0].message;
        EXPECT_TRUE (questions[0].message.contains ("is not a folder")) << questions[0].message;
        EXPECT_EQ (questions[0].goAheadButton, "Delete for Good");
        EXPECT_TRUE (problems.empty());
        EXPECT_EQ (preset.existsAsFile(), ! deleteForGood);
        EXPECT_EQ (currentPreset(), deleteForGood ? "" : "b");
        EXPECT_EQ (box->getText(), deleteForGood ? "" : "b");
        EXPECT_EQ (describe (*box->getRootMenu()), deleteForGood ? "Bass[x=1] A=2 c=3" : "Bass[x=1] A=2 b=3 c=4");
    }
}

TEST_F (PresetBar, afterTheHostRestoresAProjectDeleteNeverTakesANamesakeOfTheLoadedPresetUnasked)
{
    // The user loads the top-level x; the host saves the project, and later
    // opens it in a new instance whose editor then opens.
    const auto topX = writeFile ("x.rcp", stateBlockWith ("driveKnob", 0.5f, "x"));
    const auto bassX = presetFile ("Bass/x.rcp");
    box->refreshMenu();
    box->setSelectedItemIndex (4, juce::sendNotificationAsync);
    deliverPendingMessages();
    ASSERT_EQ (selectedFile(), topX);
    const auto project = currentStateBlock();

    // A new instance uses the same preset folder and restores the saved state, the way a host
    // reopens a project.
    const auto reopen = [&] (const juce::MemoryBlock& state)
    {
        auto instance = std::make_unique<ZorudadadAudioProcessor>();
        instance->presetManager->presetFolder = manager.presetFolder;
        instance->setStateInformation (state.getData(), (int) state.getSize());
        return instance;
    };

    {
        SCOPED_TRACE ("the project's settings are those of the top-level x");
        const auto instance = reopen (project);
        PresetBox reopened (*instance->presetManager);
        tellAndAskHere (reopened);
        EXPECT_EQ (reopened.getText(), "x");

        // The test expects the box to start from the loaded top-level x, which is the last item,
        // so previous gives c.
        PresetBarActions::selectPreviousPreset (reopened);
        EXPECT_EQ (reopened.getText(), "c") << "previous starts from the x that is loaded";
        PresetBarActions::selectNextPreset (reopened);
        deliverPendingMessages();
        ASSERT_EQ (reopened.getText(), "x");

        // The settings match the top-level x, so the test expects it to be deleted without a
        // question and Bass/x to be left alone.
        PresetBarActions::deleteSelectedPreset (reopened);
        EXPECT_TRUE (questions.empty());
        EXPECT_FALSE (topX.exists());
        EXPECT_TRUE (bassX.existsAsFile());
    }

    {
        SCOPED_TRACE ("the project's settings are in neither x any more");
        // topX was deleted above, so this writes a new x whose drive 0.7 no longer matches the
        // project.
        const auto changedX = writeFile ("x.rcp", stateBlockWith ("driveKnob", 0.7f, "x"));
        const auto instance = reopen (project);
        PresetBox reopened (*instance->presetManager);
        tellAndAskHere (reopened);
        ASSERT_EQ (reopened.getText(), "x");

        for (const bool answer : { false, true })
        {
            questions.clear();
            questionAnswer = answer;
            // With no file matching the project, the test expects a question naming Bass/x before
            // anything is deleted. A false answer keeps it, a true one removes it, and the
            // top-level x is never touched.
            PresetBarActions::deleteSelectedPreset (reopened);

            ASSERT_EQ (questions.size(), 1u);
            EXPECT_TRUE (questions[0].message.contains (bassX.getFullPathName())) << questions[0].message;
            EXPECT_EQ (bassX.existsAsFile(), ! answer);
            EXPECT_TRUE (changedX.existsAsFile());
        }
    }
}
