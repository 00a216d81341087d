/*
 * Tests for the preset box: how it turns a preset folder into a menu, loads the item the user
 * picks, removes abandoned temporary files while scanning, and shows the modified mark. Each test
 * fills a fresh preset folder through the fixture, then builds a PresetBox on the fixture's
 * manager; building the box scans the folder, fills manager.presetFiles in menu order and tidies
 * temporary files. Picking an item only queues the load, so tests call deliverPendingMessages
 * before checking. Parameter edits reach the state's modified mark only after
 * flushParametersToState. The helpers below make links, age entries, hold a save's lock and build
 * paths from raw bytes.
 */
#include "FolderChain.h"
#include "PresetTestFixture.h"

#include "presets/PresetFileIo.h"

#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace
{
using PresetMenu = PresetTest;
using PresetLoading = PresetTest;

// Fixture for tests that start from a preset already loaded and unmarked.
class PresetMarking : public PresetTest
{
protected:
    /** A box in which the user has just loaded "Tone", a preset with "LFKnob" at 3. */
    std::unique_ptr<PresetBox> boxWithToneLoaded()
    {
        useEmptyPresetFolder();
        writeFile ("Tone.rcp", stateBlockWith ("LFKnob", 3.0f, "Tone"));
        auto box = std::make_unique<PresetBox> (manager);
        // "Tone" is the only item, so index 0 picks it; the load runs when the queued message is
        // delivered on the next line.
        box->setSelectedItemIndex (0);
        deliverPendingMessages();
        // Checked here so that every test using this box starts from an unmarked state.
        EXPECT_FALSE (isModified());
        return box;
    }
};

void makeLink (const juce::File& link, const juce::File& target)
{
    // Creates a symbolic link at link pointing to target through POSIX symlink, and stops the test
    // if the call fails.
    ASSERT_EQ (::symlink (target.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
}

/** Sets the entry's times (not those of what a link leads to) to the given number of seconds ago. */
void makeOld (const juce::File& entry, int seconds)
{
    // Access and modification times both go back by the same number of seconds, with the
    // nanoseconds at zero.
    const timespec times[2] = { { ::time (nullptr) - seconds, 0 }, { ::time (nullptr) - seconds, 0 } };
    // AT_SYMLINK_NOFOLLOW ages a link itself rather than what it points to, which the test at the
    // end of the temporary-file case relies on.
    ASSERT_EQ (::utimensat (AT_FDCWD, entry.getFullPathName().toRawUTF8(), times, AT_SYMLINK_NOFOLLOW), 0);
}

/** An exclusive lock on a file for as long as it lives, taken through a
    descriptor of its own, as a save holds its temporary file. */
class FileLockedAsASaveHoldsIt
{
public:
    // A descriptor of its own means a separate open file description, so this lock conflicts with
    // a lock taken through any other descriptor on the same file.
    explicit FileLockedAsASaveHoldsIt (const juce::File& file)
        : descriptor (::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC))
    {
        // LOCK_NB makes the test fail at once, instead of hanging, if the file is already locked;
        // a failed open leaves -1, and the flock failure is then reported here.
        EXPECT_EQ (::flock (descriptor, LOCK_EX | LOCK_NB), 0);
    }

    // Closing the descriptor releases the lock.
    ~FileLockedAsASaveHoldsIt() { ::close (descriptor); }

private:
    const int descriptor;
};

/** A path from bytes that need not be text, as other systems and archives leave them. */
std::string rawPath (const juce::File& folder, const char* name)
{
    // Joined as std::string, so the name's bytes reach open, mkdir and symlink unchanged, without
    // conversion through juce::String.
    return folder.getFullPathName().toStdString() + "/" + name;
}
} // namespace

TEST_F (PresetMenu, listsSubFoldersFirstThenPresetsSortedByWholeNameWithoutCase)
{
    // In menu, a sub-folder is Name[...], an item is name=id, and a trailing "-" marks a disabled
    // entry; presetFiles lists the files in the same order.
    struct Case
    {
        const char* what;
        juce::StringArray files; // "Folder/" is an empty folder
        const char* menu;
        const char* presetFiles;
    };
    // Example: "Bass[x=1] A=2 b=3 c=4" puts the sub-folder first, numbers items across sub-menus,
    // matches ".RCP" without case and leaves out notes.txt. "Bass 2" comes first because the whole
    // names are compared and a space sorts below a dot.
    const Case cases[] = {
        { "the folder example", { "b.rcp", "A.rcp", "c.RCP", "notes.txt", "Bass/x.rcp" }, "Bass[x=1] A=2 b=3 c=4",
          "Bass/x.rcp, A.rcp, b.rcp, c.RCP" },
        { "a space sorts before the dot", { "Bass.rcp", "Bass 2.rcp" }, "Bass 2=1 Bass=2", "Bass 2.rcp, Bass.rcp" },
        { "a folder shown without its extension", { "Mix.Bus/y.rcp" }, "Mix[y=1]", "Mix.Bus/y.rcp" },
        { "an empty sub-folder, disabled", { "Empty/" }, "Empty-[]", "" },
        { "a hidden sub-folder", { ".Hidden/h.rcp" }, ".Hidden[h=1]", ".Hidden/h.rcp" },
        { "a folder named like a preset is an item", { "Odd.rcp/inner.rcp" }, "Odd=1", "Odd.rcp" },
        { "sub-folders to any depth", { "A/B/C/deep.rcp", "A/top.rcp" }, "A[B[C[deep=1]] top=2]",
          "A/B/C/deep.rcp, A/top.rcp" },
        { "an empty preset folder", {}, "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The folder is emptied again on each round so that no case sees the entries made by the
        // case before it.
        const auto folder = useEmptyPresetFolder();
        folder.deleteRecursively();
        folder.createDirectory();
        for (const auto& path : c.files)
        {
            // A trailing slash asks for an empty folder rather than a file.
            if (path.endsWith ("/"))
                folder.getChildFile (path).createDirectory();
            else
                writeFile (path);
        }

        PresetBox box (manager);

        EXPECT_EQ (describe (*box.getRootMenu()), c.menu);
        EXPECT_EQ (listedFiles(), c.presetFiles);
        // One combo item per preset file; folders add sub-menus, not items.
        EXPECT_EQ (box.getNumItems(), manager.presetFiles.size());
    }
}

TEST_F (PresetMenu, aMissingPresetFolderGivesAnEmptyMenu)
{
    manager.presetFolder = home.getFolder().getChildFile ("Nowhere");
    PresetBox box (manager);

    EXPECT_EQ (box.getNumItems(), 0);
    // With nothing selected the box still shows the state's current name rather than the text for
    // no selection.
    EXPECT_EQ (box.getText(), "Default") << "the current name, with nothing selected";
    EXPECT_EQ (box.getSelectedItemIndex(), -1);
    EXPECT_EQ (box.getTextWhenNothingSelected(), "No Preset Selected");
    EXPECT_EQ (box.getTextWhenNoChoicesAvailable(), "No Presets In Directory");
}

TEST_F (PresetMenu, showsTheCurrentPresetWithTheModifiedMark)
{
    struct Case
    {
        const char* current;
        bool modified;
        const char* shown;
        int selectedIndex;
    };
    // Indices count items from 0 in menu order: Bass[x] A b makes x index 0, A index 1 and b index
    // 2.
    const Case cases[] = {
        { "b", false, "b", 2 },       // selected by name
        { "b", true, "b*", -1 },      // marked: nothing selected
        { "Gone", false, "Gone", -1 }, // deleted outside: the name alone
        { "Gone", true, "*", -1 },
        { "x", false, "x", 0 },        // inside a sub-menu
    };

    useEmptyPresetFolder();
    for (const auto* path : { "A.rcp", "b.rcp", "Bass/x.rcp" })
        writeFile (path);
    PresetBox box (manager);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        // The state is changed directly, and the box reads it only when it rebuilds, hence
        // refreshMenu below.
        state().setProperty (manager.currentPresetId, c.current, nullptr);
        state().setProperty (manager.presetModifiedId, c.modified, nullptr);

        box.refreshMenu();

        EXPECT_EQ (box.getText(), c.shown);
        EXPECT_EQ (box.getSelectedItemIndex(), c.selectedIndex);
    }
}

TEST_F (PresetMenu, theSameNameInTwoSubFoldersSelectsTheFirstInMenuOrder)
{
    useEmptyPresetFolder();
    writeFile ("One/Same.rcp");
    writeFile ("Two/Same.rcp");
    state().setProperty (manager.currentPresetId, "Same", nullptr);

    PresetBox box (manager);

    // One/Same comes before Two/Same in the menu, so index 0 is selected.
    EXPECT_EQ (box.getSelectedItemIndex(), 0);
    EXPECT_EQ (box.getText(), "Same");
}

TEST_F (PresetMenu, linksAreFollowedButAFolderBeingListedIsNeverEnteredAgain)
{
    const auto root = useEmptyPresetFolder();
    writeFile ("a.rcp");
    writeFile ("Left/l.rcp");
    writeFile ("Right/r.rcp");
    makeLink (root.getChildFile ("Left/ToRoot"), root);                    // to an ancestor
    makeLink (root.getChildFile ("Left/Self"), root.getChildFile ("Left")); // to itself
    makeLink (root.getChildFile ("Left/ToRight"), root.getChildFile ("Right"));
    makeLink (root.getChildFile ("Right/ToLeft"), root.getChildFile ("Left")); // a cycle through two links
    makeLink (root.getChildFile ("Dangling"), root.getChildFile ("Nothing"));

    PresetBox box (manager);

    // ToRoot and Self lead to folders that are being listed, so they are skipped. ToRight is
    // entered from Left and ToLeft from Right, but each stops at the folder that is already open
    // above it. The dangling link adds nothing.
    EXPECT_EQ (listedFiles (true), "a.rcp, Left/l.rcp, Left/ToRight/r.rcp, Right/r.rcp, Right/ToLeft/l.rcp");
}

TEST_F (PresetMenu, aFolderReachedByExponentiallyManyLinkPathsStillEndsTheScan)
{
    // Level n links twice to level n + 1: 2^14 paths lead to the last level.
    const auto root = useEmptyPresetFolder();
    // Every level also sits directly in the root, which gives 15 files. More than 15 shows links
    // are followed, and at most 10000 + 15 shows the 2^14 link paths to the last level are not all
    // walked.
    constexpr int levels = 15;
    for (int level = 0; level < levels; ++level)
    {
        const auto folder = root.getChildFile ("Level" + juce::String (level));
        folder.createDirectory();
        folder.getChildFile ("p.rcp").create();
        if (level > 0)
            for (const auto* link : { "Left", "Right" })
                makeLink (root.getChildFile ("Level" + juce::String (level - 1)).getChildFile (link), folder);
    }

    PresetBox box (manager);

    EXPECT_GT (manager.presetFiles.size(), levels);
    EXPECT_LE (manager.presetFiles.size(), 10000 + levels);
}

TEST_F (PresetMenu, aChainOfFoldersIsListedOnlyToTheDepthLimit)
{
    // 2000 nested folders, with presets just within the limit, just beyond
    // it and at the bottom.
    constexpr int levels = 2000;
    // Presets sit at depth limit, limit + 1 and 2000; only the one at limit is expected, so the
    // limit itself is still listed.
    const int limit = PresetBox::maximumFolderDepth;
    ASSERT_TRUE (makeFolderChain (useEmptyPresetFolder(), levels, { limit, limit + 1, levels }));

    PresetBox box (manager);

    ASSERT_EQ (manager.presetFiles.size(), 1);
    EXPECT_EQ (manager.presetFiles[0].getFileName(), "at " + juce::String (limit) + ".rcp");
}

TEST_F (PresetMenu, leavesOutEveryNameThatIsNotValidUtf8)
{
    const auto root = useEmptyPresetFolder();
    writeFile ("Kept.rcp");
    const char* badFileNames[] = {
        "Voil\xe0 - bass.rcp",                 // Latin-1
        "\xc0\xaf.rcp",                          // an overlong "/"
        "Surrogate \xed\xa0\x80.rcp",
        "Cut short \xe2\x82.rcp",
        "Beyond Unicode \xf4\x90\x80\x80.rcp",
        "Long tail \xe0 - a name long enough to run far past a buffer sized from its decoded text.rcp",
    };
    for (const auto* name : badFileNames)
        ASSERT_EQ (::close (::open (rawPath (root, name).c_str(), O_CREAT | O_WRONLY, 0644)), 0) << name;

    // A folder with such a name is not entered; the same folder reached
    // through a link with a valid name is listed under the link's name.
    const auto badFolder = rawPath (root, "Caf\xe9");
    ASSERT_EQ (::mkdir (badFolder.c_str(), 0755), 0);
    ASSERT_EQ (::close (::open ((badFolder + "/inside.rcp").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    ASSERT_EQ (::symlink (badFolder.c_str(), rawPath (root, "Linked").c_str()), 0);

    PresetBox box (manager);

    // The folder with the bad name is reached only through the link, and is shown under the link's
    // name before Kept, since sub-folders come first.
    EXPECT_EQ (describe (*box.getRootMenu()), "Linked[inside=1] Kept=2");
    EXPECT_EQ (listedFiles(), "Linked/inside.rcp, Kept.rcp");
}

TEST_F (PresetMenu, removesOnlyTheTemporaryFilesNoSaveHoldsAndOnlyInsideThePresetFolder)
{
    const auto root = useEmptyPresetFolder();
    const auto makeFile = [&] (const juce::File& file, int secondsOld)
    {
        file.getParentDirectory().createDirectory();
        file.replaceWithText ("x");
        makeOld (file, secondsOld);
        return file;
    };
    // Makes a file of one character inside the preset folder, creating its parent folder, and ages
    // it.
    const auto makePreset = [&] (const juce::String& path, int secondsOld) { return makeFile (presetFile (path), secondsOld); };

    // Every one of these is removed: the prefix, lowercase hex and .tmp, with no lock held, at any
    // depth and any age, including 0 seconds.
    const juce::File abandoned[] = { makePreset (".scorvane-0123456789abcdef.tmp", 120),
                                     makePreset ("Bass/.scorvane-7f.tmp", 3600),
                                     makePreset (".scorvane-12.tmp", 0) }; // no save holds it, whatever its age
    const auto stalled = makePreset (".scorvane-89ab.tmp", 3600); // a save whose disk stalls, or whose clock lags
    const FileLockedAsASaveHoldsIt stalledSave (stalled);
    // Kept: a name differing in suffix, in case, in non-hex or missing digits, in 17 digits where
    // the first abandoned name has 16, in the leading dot, or in lying outside the preset folder;
    // the locked one is kept for its lock alone.
    const juce::File kept[] = {
        stalled,
        makePreset (".scorvane-89ab.tmpx", 120), // not our naming, however close
        makePreset (".scorvane-notHex.tmp", 120),
        makePreset (".scorvane-ABCD.tmp", 120),
        makePreset (".scorvane-.tmp", 120),
        makePreset (".scorvane-0123456789abcdef0.tmp", 120),
        makePreset ("scorvane-12ab.tmp", 120),
        makePreset ("Bass/x.rcp", 120),
        // Reached through a link out of the preset folder: not ours to tidy.
        makeFile (home.getFolder().getChildFile ("Elsewhere/.scorvane-cd.tmp"), 120),
    };
    makeLink (root.getChildFile ("Shared"), home.getFolder().getChildFile ("Elsewhere"));
    // A folder and a link with names that match are left alone, so only regular files are removed.
    const auto folder = root.getChildFile (".scorvane-34cd.tmp");
    folder.createDirectory();
    makeOld (folder, 120);
    const auto link = root.getChildFile (".scorvane-56ef.tmp");
    makeLink (link, kept[1]);
    makeOld (link, 120);

    PresetBox box (manager);

    for (const auto& file : abandoned)
        EXPECT_FALSE (file.exists()) << file.getFullPathName();
    for (const auto& file : kept)
        EXPECT_TRUE (file.existsAsFile()) << file.getFullPathName();
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (link.isSymbolicLink());
    // Shared leads to a folder holding only a temporary file, so it contributes no preset.
    EXPECT_EQ (listedFiles(), "Bass/x.rcp");
}

TEST_F (PresetMenu, aSaveStalledOnItsDiskKeepsItsFileThroughAScanAndSucceeds)
{
    useEmptyPresetFolder();
    PresetBox box (manager);
    const auto target = presetFile ("Slow Disk.rcp");
    const auto block = currentStateBlock();

    juce::File temporary;
    // The callback runs while the temporary file exists. It is aged an hour and a scan runs, so
    // the file survives only because the save holds it, as FileLockedAsASaveHoldsIt does.
    const auto saved = PresetFileIo::writeReplacing (target, block, [&] (const juce::File& written)
    {
        temporary = written;
        makeOld (written, 3600);
        box.refreshMenu(); // as another instance lists the folder meanwhile
        EXPECT_TRUE (written.existsAsFile());
    });

    EXPECT_TRUE (saved.wasOk()) << saved.getErrorMessage();
    EXPECT_EQ (contentsOf (target), block);
    EXPECT_TRUE (temporary.getFileName().startsWith (".scorvane-"));
    // After a successful save the temporary file is gone and the target holds the block.
    EXPECT_FALSE (temporary.exists());
}

TEST_F (PresetLoading, pickingAnItemLoadsItsFileAndKeepsTheLoadFromMarkingItModified)
{
    useEmptyPresetFolder();
    writeFile ("Bright.rcp", stateBlockWith ("HFKnob", 6.0f, "Bright"));
    writeFile ("Renamed Outside.rcp", stateBlockWith ("driveKnob", 1.4f, "Saved As This"));
    PresetBox box (manager);

    box.setSelectedItemIndex (0); // as the menu does: asynchronously
    deliverPendingMessages();
    // Flushing lets any parameter change reach the mark, so the check below shows that the load
    // itself did not mark the state.
    flushParametersToState();

    EXPECT_FLOAT_EQ (rawValue ("HFKnob"), 6.0f);
    EXPECT_EQ (currentPreset(), "Bright");
    EXPECT_FALSE (isModified());
    EXPECT_EQ (box.getText(), "Bright");

    // "Renamed Outside" sorts after "Bright", so it is index 1, although its block carries another
    // name.
    box.setSelectedItemIndex (1);
    deliverPendingMessages();

    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 1.4f);
    // A load replaces every value: HFKnob, set to 6 by the first load, goes back to about 0
    // because the second block sets only driveKnob.
    EXPECT_NEAR (rawValue ("HFKnob"), 0.0f, 1.0e-5f);
    EXPECT_EQ (currentPreset(), "Saved As This") << "a preset carries the name it was saved under";
    EXPECT_TRUE (dialogRequests.empty());
}

TEST_F (PresetLoading, aVanishedFileAsksForAnotherAndACancelLoadsNothing)
{
    useEmptyPresetFolder();
    const auto vanishing = writeFile ("Vanishing.rcp", stateBlockWith ("driveKnob", 1.4f, "Vanishing"));
    const auto elsewhere = home.getFolder().getChildFile ("Elsewhere.rcp");
    const auto elsewhereBlock = stateBlockWith ("driveKnob", 0.3f, "Elsewhere");
    elsewhere.replaceWithData (elsewhereBlock.getData(), elsewhereBlock.getSize());
    PresetBox box (manager);
    const auto driveBefore = rawValue ("driveKnob");
    vanishing.deleteFile();

    box.setSelectedItemIndex (0);
    deliverPendingMessages();

    // A missing file opens one "open" dialog in the preset folder; the fixture answers it with no
    // file at first, so nothing loads and the name stays.
    ASSERT_EQ (dialogRequests.size(), 1u);
    EXPECT_EQ (dialogRequests[0].mode, PresetFileDialogRequest::Mode::open);
    EXPECT_EQ (dialogRequests[0].title, "Choose preset...");
    EXPECT_EQ (dialogRequests[0].initialFileOrDirectory, manager.presetFolder);
    EXPECT_EQ (dialogRequests[0].filePattern, "*.rcp");
    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), driveBefore);
    EXPECT_EQ (box.getText(), "Vanishing");

    dialogAnswer = elsewhere;
    // Clearing the selection without notification makes the next pick of index 0 count as a
    // change, so it queues a load again.
    box.setSelectedItemIndex (-1, juce::dontSendNotification);
    box.setSelectedItemIndex (0);
    deliverPendingMessages();

    EXPECT_FLOAT_EQ (rawValue ("driveKnob"), 0.3f);
    EXPECT_EQ (currentPreset(), "Elsewhere");
}

TEST_F (PresetLoading, filesThatAreNoStateBlockChangeNothing)
{
    useEmptyPresetFolder();
    const auto valid = stateBlockWith ("driveKnob", 1.4f, "Valid");

    juce::MemoryBlock oversized (valid);
    // One byte past the maximum file size, with the added bytes zeroed.
    oversized.setSize ((size_t) PresetFileIo::maximumPresetFileSize + 1, true);
    juce::MemoryBlock truncated (valid.getData(), valid.getSize() / 2);
    juce::MemoryBlock damaged (valid);
    // Every 7th byte from offset 8 becomes 0xff: bytes 8, 15, 22 and so on, leaving the first 8
    // bytes as they were.
    for (size_t i = 8; i < damaged.getSize(); i += 7)
        damaged[i] = (char) 0xff;

    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "larger than any state block", [&] { writeFile ("P.rcp", oversized); } },
        { "cut short", [&] { writeFile ("P.rcp", truncated); } },
        { "damaged", [&] { writeFile ("P.rcp", damaged); } },
        { "empty", [&] { presetFile ("P.rcp").create(); } },
        { "a folder", [&] { presetFile ("P.rcp").createDirectory(); } },
        { "a pipe with no writer", [&] { ASSERT_EQ (::mkfifo (presetFile ("P.rcp").getFullPathName().toRawUTF8(), 0600), 0); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Removes whatever the previous case left, whether a file, a folder or a pipe.
        presetFile ("P.rcp").deleteRecursively();
        c.make();
        // The current name is set before the snapshot, so a load that changed only the name would
        // also fail the check below.
        state().setProperty (manager.currentPresetId, "Current", nullptr);
        const auto before = currentStateBlock();
        PresetBox box (manager);
        // Each entry, even a folder or a pipe named P.rcp, is listed as one item.
        ASSERT_EQ (box.getNumItems(), 1);

        box.setSelectedItemIndex (0);
        deliverPendingMessages();

        EXPECT_EQ (currentStateBlock(), before);
        EXPECT_TRUE (dialogRequests.empty());
    }
}

TEST_F (PresetMarking, aParameterChangeMarksTheStateModifiedAndTheNextRebuildShowsIt)
{
    const auto toneBox = boxWithToneLoaded();
    auto& box = *toneBox;

    // The new value differs from the 3 that "Tone" set.
    setRawValue ("LFKnob", -2.0f);
    flushParametersToState();

    EXPECT_TRUE (isModified());
    EXPECT_EQ (box.getText(), "Tone") << "the mark shows from the next rebuild";
    box.refreshMenu();
    EXPECT_EQ (box.getText(), "Tone*");

    box.setSelectedItemIndex (0); // nothing is selected under the mark: this loads again
    deliverPendingMessages();
    flushParametersToState();
    EXPECT_FLOAT_EQ (rawValue ("LFKnob"), 3.0f);
    EXPECT_FALSE (isModified());
}

TEST_F (PresetMarking, theBoxFollowsAStateTheHostRestores)
{
    useEmptyPresetFolder();
    writeFile ("Host Song.rcp");
    PresetBox box (manager);

    const auto fromHost = stateBlockWith ("driveKnob", 0.9f, "Host Song");
    processor->setStateInformation (fromHost.getData(), (int) fromHost.getSize());
    flushParametersToState();
    box.refreshMenu();

    // currentPresetValue follows the restored state's name once the menu is rebuilt.
    EXPECT_EQ (box.currentPresetValue.toString(), "Host Song");
    EXPECT_EQ (box.getText(), "Host Song");

    box.presetModifiedValue = true;
    EXPECT_TRUE (isModified()) << "the values write to the live state";

    // With the mark cleared by hand, a new change marks the state again, showing that changes are
    // followed in the state the host restored, not only in the one the box was built with.
    setRawValue ("driveKnob", 0.2f);
    state().setProperty (manager.presetModifiedId, false, nullptr);
    flushParametersToState();
    EXPECT_TRUE (isModified()) << "changes to the restored state are marked";
}

TEST_F (PresetMarking, aProjectSavedOnTheHostsThreadRightAfterAChangeReopensWithTheMark)
{
    const auto toneBox = boxWithToneLoaded();
    auto& box = *toneBox;

    // No message is delivered between the change and the save.
    setRawValue ("LFKnob", -2.0f);
    juce::MemoryBlock project;
    // The host's thread saves while no message has been delivered since the change, and join
    // completes the save before the project is restored.
    std::thread ([&] { processor->getStateInformation (project); }).join();

    processor->setStateInformation (project.getData(), (int) project.getSize());
    box.refreshMenu();
    EXPECT_TRUE (isModified());
    EXPECT_EQ (box.getText(), "Tone*");
}
