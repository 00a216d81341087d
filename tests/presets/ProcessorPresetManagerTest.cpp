/*
 * Checks ProcessorPresetManager through the PresetTest fixture: the folder and the Default preset
 * made at construction, and savePresetInternal with scripted dialogs and replace questions. It
 * also calls PresetFileIo::writeReplacing directly, with two writers at once and with an empty
 * block. Most checks compare the saved bytes with the processor's current state block and read the
 * saved tree's name and modified properties back through treeOf.
 */
#include "PresetTestFixture.h"
#include "ScopedFileSizeLimit.h"

#include "presets/PresetFileIo.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

namespace
{
juce::ValueTree treeOf (const juce::MemoryBlock& block)
{
    // Parses the saved bytes back into a tree so that its type, its properties and its children
    // can be checked.
    return juce::ValueTree::readFromData (block.getData(), block.getSize());
}

using ManagerConstruction = PresetTest;
using PresetSaving = PresetTest;
} // namespace

TEST_F (ManagerConstruction, firstStartCreatesTheFolderWithItsParentsAndWritesTheDefaultState)
{
    const auto defaultPreset = home.presetFolder().getChildFile ("Default.rcp");
    ASSERT_EQ (manager.presetFolder, home.presetFolder());
    ASSERT_TRUE (defaultPreset.existsAsFile());

    EXPECT_EQ (contentsOf (defaultPreset), currentStateBlock());
    const auto saved = treeOf (contentsOf (defaultPreset));
    EXPECT_EQ (saved.getType().toString(), "SCORVANE");
    EXPECT_EQ (saved.getProperty (manager.currentPresetId).toString(), "Default");
    EXPECT_FALSE ((bool) saved.getProperty (manager.presetModifiedId));
    EXPECT_EQ (saved.getNumChildren(), 24);
}

TEST_F (ManagerConstruction, anExistingDefaultPresetIsNeverReplaced)
{
    const auto defaultPreset = home.presetFolder().getChildFile ("Default.rcp");
    // stateBlockWith restores the processor's own state after building the block, so only the file
    // holds the other settings.
    const auto otherSettings = stateBlockWith ("driveKnob", 1.3f, "Something Else");
    defaultPreset.replaceWithData (otherSettings.getData(), otherSettings.getSize());

    auto second = std::make_unique<ZorudadadAudioProcessor>();

    EXPECT_EQ (contentsOf (defaultPreset), otherSettings);
    // The second processor still names its preset "Default", even though the file it found says
    // "Something Else".
    EXPECT_EQ (second->parameterTree->state.getProperty ("Current_Selected_Preset").toString(), "Default");
    EXPECT_FALSE ((bool) second->parameterTree->state.getProperty ("Preset_Has_Been_Modified"));
}

TEST_F (ManagerConstruction, somethingInTheWayOfTheFolderOrTheDefaultFileIsLeftAloneSilently)
{
    struct Case
    {
        const char* what;
        std::function<void (const juce::File& presetFolder)> block;
        std::function<bool (const juce::File& presetFolder)> leftAlone;
    };
    const Case cases[] = {
        { "a folder named like the default preset",
          [] (const juce::File& folder) { folder.getChildFile ("Default.rcp").createDirectory(); },
          [] (const juce::File& folder) { return folder.getChildFile ("Default.rcp").isDirectory(); } },
        { "a plain file where the preset folder goes",
          [] (const juce::File& folder)
          {
              // Removes the folder and writes a plain file at its path.
              folder.deleteRecursively();
              folder.replaceWithText ("not a folder");
          },
          [] (const juce::File& folder) { return folder.loadFileAsString() == "not a folder"; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const TemporaryHome otherHome;
        otherHome.presetFolder().createDirectory();
        c.block (otherHome.presetFolder());

        // Each case uses its own TemporaryHome, so the fixture's home and its Default preset are
        // not touched.
        auto other = std::make_unique<ZorudadadAudioProcessor>();

        EXPECT_TRUE (c.leftAlone (otherHome.presetFolder()));
        EXPECT_EQ (other->parameterTree->state.getProperty ("Current_Selected_Preset").toString(), "Default");
    }
}

TEST_F (PresetSaving, aNewNameChosenInTheDialogIsWrittenWithThatNameAndNotModified)
{
    setRawValue ("driveKnob", 0.8f);
    // Marked as modified first, so the test can see the save clear the mark.
    state().setProperty (manager.presetModifiedId, true, nullptr);
    dialogAnswer = manager.presetFolder.getChildFile ("Crunch.rcp");

    // No box and an empty target, so the name comes from the dialog.
    EXPECT_TRUE (manager.savePresetInternal (nullptr, {}).wasSaved());

    ASSERT_EQ (dialogRequests.size(), 1u);
    EXPECT_EQ (dialogRequests[0].mode, PresetFileDialogRequest::Mode::save);
    EXPECT_EQ (dialogRequests[0].title, "Choose output file location...");
    EXPECT_EQ (dialogRequests[0].initialFileOrDirectory, manager.presetFolder.getChildFile ("New Preset.rcp"));
    EXPECT_EQ (dialogRequests[0].filePattern, "*.rcp");

    EXPECT_EQ (currentPreset(), "Crunch");
    EXPECT_FALSE (isModified());
    const auto saved = contentsOf (dialogAnswer);
    EXPECT_EQ (saved, currentStateBlock());
    EXPECT_EQ (treeOf (saved).getProperty (manager.currentPresetId).toString(), "Crunch");
    EXPECT_FALSE ((bool) treeOf (saved).getProperty (manager.presetModifiedId));
}

TEST_F (PresetSaving, theDialogOffersTheFirstFreeNewPresetName)
{
    writeFile ("New Preset.rcp");
    writeFile ("New Preset(2).rcp");

    manager.savePresetInternal (nullptr, {});

    ASSERT_EQ (dialogRequests.size(), 1u);
    // With "New Preset.rcp" and "New Preset(2).rcp" taken, the offer is "(3)", with no space
    // before the number.
    EXPECT_EQ (dialogRequests[0].initialFileOrDirectory.getFileName(), "New Preset(3).rcp");
}

TEST_F (PresetSaving, aNameTypedWithoutTheExtensionGetsIt)
{
    // ".Bus" counts as an extension; the save appends ".rcp" instead of replacing it, and the
    // preset's name keeps the dot.
    dialogAnswer = manager.presetFolder.getChildFile ("Warm.Bus");

    manager.savePresetInternal (nullptr, {});

    EXPECT_TRUE (manager.presetFolder.getChildFile ("Warm.Bus.rcp").existsAsFile());
    EXPECT_EQ (currentPreset(), "Warm.Bus");
}

TEST_F (PresetSaving, theUserIsAskedAboutThePresetThatWouldBeReplacedNotTheNameTyped)
{
    struct Case
    {
        const char* what;
        const char* typed;
        bool answer;
        bool asked;
        bool written;
    };
    const Case cases[] = {
        { "an existing preset typed without the extension, kept", "Warm Bus", false, true, false },
        { "an existing preset typed without the extension, replaced", "Warm Bus", true, true, true },
        { "typed with the extension: the dialog asked about it", "Warm Bus.rcp", false, false, true },
        { "a new name", "Fresh", false, false, true },
    };

    const auto oldPreset = stateBlockWith ("driveKnob", 0.2f, "Warm Bus");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case rewrites Warm Bus.rcp and deletes Fresh.rcp, so every case starts from the
        // same folder.
        const auto target = writeFile ("Warm Bus.rcp", oldPreset);
        presetFile ("Fresh.rcp").deleteFile();
        state().setProperty (manager.currentPresetId, "Before", nullptr);
        // 1.5 differs from the 0.2 in oldPreset, so a write shows as a different block.
        setRawValue ("driveKnob", 1.5f);
        replaceQuestions.clear();
        replaceAnswer = c.answer;
        dialogAnswer = presetFile (c.typed);
        // "Warm Bus" becomes "Warm Bus.rcp", "Fresh" becomes "Fresh.rcp", and "Warm Bus.rcp" stays
        // as it is.
        const auto written = dialogAnswer.withFileExtension (".rcp");

        manager.savePresetInternal (nullptr, {});

        // The question comes only when the typed name had no extension and the preset exists; with
        // the extension typed, a false answer does not stop the write.
        EXPECT_EQ (replaceQuestions, c.asked ? std::vector { target } : std::vector<juce::File>());
        EXPECT_EQ (written.existsAsFile() && contentsOf (written) == currentStateBlock(), c.written);
        EXPECT_EQ (currentPreset(), c.written ? written.getFileNameWithoutExtension() : "Before");
        if (! c.written)
        {
            EXPECT_EQ (contentsOf (target), oldPreset) << "a no writes nothing";
        }
    }
}

TEST_F (PresetSaving, savingOverAPresetLeavesOnlyTheNewBlock)
{
    // About 30000 bytes of old text; after the save no tail of it may remain past the new block.
    const auto target = writeFile ("Over.rcp", juce::String::repeatedString ("old", 10000));

    EXPECT_TRUE (manager.savePresetInternal (nullptr, target).wasSaved());

    EXPECT_EQ (contentsOf (target), currentStateBlock());
    EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 2)
        << "only Default.rcp and Over.rcp, no temporary file left";
}

TEST_F (PresetSaving, aCancelledDialogChangesNothing)
{
    state().setProperty (manager.currentPresetId, "Mine", nullptr);
    state().setProperty (manager.presetModifiedId, true, nullptr);
    const auto filesBefore = manager.presetFolder.findChildFiles (juce::File::findFilesAndDirectories, true);

    // An empty dialogAnswer makes the scripted dialog cancel.
    EXPECT_EQ (manager.savePresetInternal (nullptr, {}).outcome, ProcessorPresetManager::SaveResult::Outcome::cancelled);

    EXPECT_EQ (dialogRequests.size(), 1u);
    EXPECT_EQ (currentPreset(), "Mine");
    EXPECT_TRUE (isModified());
    EXPECT_EQ (manager.presetFolder.findChildFiles (juce::File::findFilesAndDirectories, true), filesBefore);
}

TEST_F (PresetSaving, aFailedWriteKeepsTheOldFileAndThePropertiesAsTheyWere)
{
    const auto oldContents = juce::String::repeatedString ("the user's preset ", 200);

    struct Case
    {
        const char* what;
        std::function<juce::File()> target;
        bool limitFileSize;
    };
    const Case cases[] = {
        { "a folder where the file should be",
          [this]
          {
              presetFile ("Busy.rcp").createDirectory();
              return presetFile ("Busy.rcp");
          },
          false },
        { "a path through a regular file", [this] { return writeFile ("Plain").getChildFile ("Inside.rcp"); }, false },
        { "a full disk, over an existing preset",
          [this, &oldContents] { return writeFile ("Full.rcp", oldContents); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        state().setProperty (manager.currentPresetId, "Before", nullptr);
        state().setProperty (manager.presetModifiedId, true, nullptr);
        const auto target = c.target();
        const auto parentBefore = target.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false);

        bool saved = true;
        {
            // The limit applies only in the full-disk case and is released at the end of this
            // block, before the checks read any files.
            std::optional<ScopedFileSizeLimit> fullDisk;
            if (c.limitFileSize)
                fullDisk.emplace (64);
            saved = manager.savePresetInternal (nullptr, target).wasSaved();
        }

        EXPECT_FALSE (saved);
        EXPECT_EQ (currentPreset(), "Before");
        EXPECT_TRUE (isModified());
        if (c.limitFileSize)
        {
            EXPECT_EQ (target.loadFileAsString(), oldContents);
        }
        // Compared with the listing taken before the save, so that a temporary file left beside
        // the target would show.
        EXPECT_EQ (target.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false), parentBefore)
            << "nothing added or removed beside the target";
    }
}

TEST_F (PresetSaving, aKnobMovedJustBeforeTheSaveIsSavedAndTheFileIsNotMarkedModified)
{
    PresetBox box (manager); // the box marks changes; its save must not mark itself
    setRawValue ("driveKnob", 1.1f);
    const auto target = presetFile ("Quick.rcp");

    // No flushParametersToState call comes before the save, so the 1.1 can reach the file only if
    // the save copies the parameter values into the state itself.
    manager.savePresetInternal (&box, target);

    const auto saved = treeOf (contentsOf (target));
    EXPECT_FALSE ((bool) saved.getProperty (manager.presetModifiedId));
    EXPECT_EQ (saved.getProperty (manager.currentPresetId).toString(), "Quick");
    EXPECT_FLOAT_EQ ((float) saved.getChildWithProperty ("id", "driveKnob").getProperty ("value"), 1.1f);
    EXPECT_FALSE (isModified());
}

TEST_F (PresetSaving, aPresetNamedAsLongAsTheSystemAllowsIsSaved)
{
    // 251 bytes and the extension make the longest name a folder can hold.
    const auto target = presetFile (juce::String::repeatedString ("n", 251) + ".rcp");

    EXPECT_TRUE (manager.savePresetInternal (nullptr, target).wasSaved());
    EXPECT_EQ (contentsOf (target), currentStateBlock());
}

TEST (PresetFileWriting, concurrentSavesOfOnePresetEachSucceedAndTheLastWinsWhole)
{
    // Two instances (or two processes) saving the same preset at once.
    const TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Shared.rcp");
    // The two blocks differ in size and in their bytes, so a read that mixes two saves shows up as
    // a different block.
    juce::MemoryBlock blocks[] = { juce::MemoryBlock (20000), juce::MemoryBlock (30000) };
    blocks[0].fillWith ('a');
    blocks[1].fillWith ('b');

    // Each thread lowers savesRunning after its 300 writes, and the reader loops until both
    // threads are done.
    std::atomic<int> savesRunning { 2 }, failedSaves { 0 }, tornReads { 0 };
    const auto saveRepeatedly = [&] (const juce::MemoryBlock& block)
    {
        for (int i = 0; i < 300; ++i)
            if (! PresetFileIo::writeReplacing (target, block))
                ++failedSaves;
        --savesRunning;
    };

    std::thread first (saveRepeatedly, std::cref (blocks[0])), second (saveRepeatedly, std::cref (blocks[1]));
    while (savesRunning > 0)
    {
        // Read through one open file to its end: the framework's stream would
        // stop at the size the path has by then, which a save may have changed.
        std::ifstream stream (target.getFullPathName().toStdString(), std::ios::binary);
        const std::string bytes ((std::istreambuf_iterator<char> (stream)), std::istreambuf_iterator<char>());
        const juce::MemoryBlock read (bytes.data(), bytes.size());
        // An empty read is allowed, since the file may not exist before the first save.
        if (! read.isEmpty() && read != blocks[0] && read != blocks[1])
            ++tornReads;
    }
    first.join();
    second.join();

    EXPECT_EQ (failedSaves, 0);
    EXPECT_EQ (tornReads, 0) << "a reader sees one whole save or the other";
    EXPECT_TRUE (contentsOf (target) == blocks[0] || contentsOf (target) == blocks[1]);
    // Only Shared.rcp is left in the folder.
    EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file left";
}

TEST (PresetFileWriting, anEmptyBlockReplacesNothing)
{
    const TemporaryHome home;
    const auto target = home.getFolder().getChildFile ("Kept.rcp");
    target.replaceWithText ("kept");

    // An empty block returns false and leaves both the file and the folder's single entry as they
    // were.
    EXPECT_FALSE (PresetFileIo::writeReplacing (target, juce::MemoryBlock()));
    EXPECT_EQ (target.loadFileAsString(), "kept");
    EXPECT_EQ (home.getFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}
