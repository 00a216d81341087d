// Deleted presets go into the user's home trash as the freedesktop.org Trash
// standard lays it out, so that a desktop's trash lists them and can
// put them back; and a preset that cannot reach the trash whole stays where
// it is.

#include "ScopedFileSizeLimit.h"

#include "presets/UserTrash.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>

namespace
{
/** A fresh home, with the trash where the standard puts it when
    XDG_DATA_HOME is not set, and a preset folder. */
class UserTrashTest : public testing::Test
{
protected:
    // home is declared before trash and presets, so it already exists when they are built from its
    // folder; members start up in the order they are declared.
    TemporaryHome home;
    const juce::File trash = home.getFolder().getChildFile (".local/share/Trash");
    const juce::File presets = home.getFolder().getChildFile ("Presets");

    juce::File writePreset (const juce::String& relativePath, const juce::String& content = "preset bytes")
    {
        // Written in place: the framework's replaceWithText writes beside the
        // file first, under a longer name than the longest preset names.
        const auto file = presets.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        // JUCE's FileOutputStream adds to the end of a file that already exists, so the old file
        // is deleted first and the preset holds exactly `content`, even when a test writes the
        // same name twice.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        // The flags write the text as UTF-8 with no byte-order mark and leave its line endings as
        // they are, so the bytes on disk are exactly the string's.
        EXPECT_TRUE (stream.openedOk() && stream.writeText (content, false, false, nullptr));
        return file;
    }

    /** The names in one of the trash's folders, sorted. */
    static juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());
        // A case-sensitive sort, so the order is fixed for comparing with a literal list:
        // "Lead.2.rcp" sorts before "Lead.rcp" because '2' comes before 'r'.
        names.sort (false);
        return names;
    }

    /** The record's lines, after checking its form. */
    static juce::StringArray recordLines (const juce::File& record)
    {
        juce::StringArray lines;
        lines.addLines (record.loadFileAsString());
        // Blank lines are dropped, including the empty line after a final newline, so a
        // well-formed record counts exactly three lines.
        lines.removeEmptyStrings();
        EXPECT_EQ (lines.size(), 3) << record.loadFileAsString();
        EXPECT_EQ (lines[0], "[Trash Info]");
        EXPECT_TRUE (lines[1].startsWith ("Path="));
        EXPECT_TRUE (lines[2].startsWith ("DeletionDate="));
        return lines;
    }

    /** Where the record says the file came from, decoded. */
    static juce::String originalPathIn (const juce::File& record)
    {
        // Everything after the first "Path=" is taken and its percent-escapes are undone, which
        // should give back the full path of the file before it moved.
        return juce::URL::removeEscapeChars (recordLines (record)[1].fromFirstOccurrenceOf ("Path=", false, false));
    }

    static int modeOf (const juce::File& file)
    {
        struct stat status {};
        ::stat (file.getFullPathName().toRawUTF8(), &status);
        // The mask keeps the permission bits plus setuid, setgid and sticky, and drops the
        // file-type bits. If stat fails, the zeroed status gives 0, which matches no expected
        // mode.
        return (int) (status.st_mode & 07777);
    }
};

std::string localTime (std::time_t time)
{
    std::tm local {};
    ::localtime_r (&time, &local);
    char text[32] = {};
    // Writes a fixed-width local time with no zone, e.g. "2024-01-31T23:59:59" (19 characters,
    // well within the 32-byte buffer). Because every field is zero-padded, comparing two such
    // strings orders them by time.
    std::strftime (text, sizeof (text), "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}
} // namespace

TEST_F (UserTrashTest, withNoTrashYetTheTrashIsMadeAndThePresetGoesThereWithItsRecord)
{
    // With XDG_DATA_HOME empty, the trash is expected in the default place, the fixture's trash
    // under .local/share.
    const ScopedEnvironmentVariable notSet ("XDG_DATA_HOME", ""); // empty counts as not set
    const auto preset = writePreset ("Bass/Deep Sub.rcp");
    // before and after bracket the move to the second. The record's date must fall between them as
    // a string, which works because all three have the same width.
    const auto before = localTime (std::time (nullptr));

    ASSERT_TRUE (UserTrash::moveToTrash (preset).wasOk());
    const auto after = localTime (std::time (nullptr));

    EXPECT_FALSE (preset.exists());
    EXPECT_EQ (trash.getChildFile ("files/Deep Sub.rcp").loadFileAsString(), "preset bytes");
    // The trash and both of its folders must be readable by their owner only.
    for (const auto& folder : { trash, trash.getChildFile ("files"), trash.getChildFile ("info") })
        EXPECT_EQ (modeOf (folder), 0700) << folder.getFullPathName();

    const auto record = trash.getChildFile ("info/Deep Sub.rcp.trashinfo");
    const auto lines = recordLines (record);
    // Expects the absolute path with each space written as %20. The folder separators stay as they
    // are.
    EXPECT_EQ (lines[1], "Path=" + preset.getFullPathName().replace (" ", "%20"));
    const auto date = lines[2].fromFirstOccurrenceOf ("=", false, false).toStdString();
    EXPECT_GE (date, before);
    EXPECT_LE (date, after);
    // The length check rules out fractions of a second or a time-zone suffix after the seconds.
    EXPECT_EQ (date.size(), std::string ("2024-01-31T23:59:59").size());
}

TEST_F (UserTrashTest, theTrashIsInTheDataFolderXdgDataHomeNamesUnlessThatPathIsRelative)
{
    const auto dataHome = home.getFolder().getChildFile ("elsewhere/data");
    {
        // The variable is set only inside this block, so the next block starts from a clean
        // environment.
        const ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", dataHome.getFullPathName().toStdString());
        ASSERT_TRUE (UserTrash::moveToTrash (writePreset ("A.rcp")).wasOk());
    }
    EXPECT_TRUE (dataHome.getChildFile ("Trash/files/A.rcp").existsAsFile());
    EXPECT_TRUE (dataHome.getChildFile ("Trash/info/A.rcp.trashinfo").existsAsFile());

    {
        const ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", "relative/data");
        ASSERT_TRUE (UserTrash::moveToTrash (writePreset ("B.rcp")).wasOk());
    }
    EXPECT_TRUE (trash.getChildFile ("files/B.rcp").existsAsFile());
}

TEST_F (UserTrashTest, aNameTheTrashAlreadyHoldsGetsANumberAndNothingInTheTrashIsReplaced)
{
    ASSERT_TRUE (UserTrash::moveToTrash (writePreset ("Lead.rcp", "first")).wasOk());
    // A file without its record (another program's, cut short) keeps its name too.
    ASSERT_TRUE (trash.getChildFile ("files/Lead.2.rcp").replaceWithText ("left alone"));
    // "Lead.rcp" is already taken and "Lead.2.rcp" exists without a record, so this preset becomes
    // "Lead.3.rcp"; the number goes before the extension.
    ASSERT_TRUE (UserTrash::moveToTrash (writePreset ("Lead.rcp", "second")).wasOk());
    // Names are compared by file name only, so a preset from another folder still collides and
    // becomes "Lead.4.rcp". Its record keeps the Synth path.
    ASSERT_TRUE (UserTrash::moveToTrash (writePreset ("Synth/Lead.rcp", "third")).wasOk());

    EXPECT_EQ (namesIn (trash.getChildFile ("files")), juce::StringArray ({ "Lead.2.rcp", "Lead.3.rcp", "Lead.4.rcp", "Lead.rcp" }));
    EXPECT_EQ (namesIn (trash.getChildFile ("info")),
               juce::StringArray ({ "Lead.3.rcp.trashinfo", "Lead.4.rcp.trashinfo", "Lead.rcp.trashinfo" }));
    EXPECT_EQ (trash.getChildFile ("files/Lead.rcp").loadFileAsString(), "first");
    EXPECT_EQ (trash.getChildFile ("files/Lead.2.rcp").loadFileAsString(), "left alone");
    EXPECT_EQ (trash.getChildFile ("files/Lead.3.rcp").loadFileAsString(), "second");
    EXPECT_EQ (trash.getChildFile ("files/Lead.4.rcp").loadFileAsString(), "third");
    EXPECT_EQ (originalPathIn (trash.getChildFile ("info/Lead.4.rcp.trashinfo")),
               presets.getChildFile ("Synth/Lead.rcp").getFullPathName());
}

TEST_F (UserTrashTest, theRecordHoldsTheOriginalPathEscapedAsAUrlPathSoAnyNameComesBack)
{
    // The names carry %, #, ? and other characters that URLs reserve, as well as non-Latin
    // letters, a tab and, in the third name, a folder, which writePreset creates.
    const char* const names[] = {
        "Crème brûlée 50% #1?.rcp", "Москва Fuzz.rcp", "日本語 プリセット/歪み.rcp", "a+b=c&d;e,f@g$h.rcp", "tab\there.rcp",
    };

    for (const auto* name : names)
    {
        const auto preset = writePreset (juce::String::fromUTF8 (name));
        SCOPED_TRACE (preset.getFullPathName());
        ASSERT_TRUE (UserTrash::moveToTrash (preset).wasOk());

        // The record is named after the file's own name, since each name here is different and
        // none gets a number.
        const auto record = trash.getChildFile ("info/" + preset.getFileName() + ".trashinfo");
        const auto path = recordLines (record)[1].fromFirstOccurrenceOf ("Path=", false, false);
        // Only the unreserved characters of a URL and the separator stand as they are.
        EXPECT_TRUE (path.containsOnly ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.!~*'()/%")) << path;
        EXPECT_EQ (originalPathIn (record), preset.getFullPathName());
    }
}

TEST_F (UserTrashTest, aNameAsLongAsAFolderAllowsIsShortenedSoItsRecordFits)
{
    // 251 bytes and the extension: the longest name a preset can have. The
    // cut must not split the two-byte characters.
    const auto longName = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 125) + "x.rcp";
    // 125 two-byte characters plus "x.rcp" (5 bytes) make 255. With ".trashinfo" the record name
    // would be 265 bytes.
    ASSERT_EQ (longName.getNumBytesAsUTF8(), 255u);
    const auto preset = writePreset (longName, "long");

    ASSERT_TRUE (UserTrash::moveToTrash (preset).wasOk());

    const auto files = namesIn (trash.getChildFile ("files"));
    ASSERT_EQ (files.size(), 1);
    EXPECT_TRUE (files[0].endsWith (".rcp"));
    // The trashed name may be at most 245 bytes, which leaves at most 241 before ".rcp". Cutting
    // at an odd number of bytes would land inside one of the two-byte characters.
    EXPECT_LE (files[0].getNumBytesAsUTF8() + std::strlen (".trashinfo"), 255u);
    // dropLastCharacters (4) removes ".rcp". What is left must be a prefix of the original name
    // made of whole characters.
    EXPECT_TRUE (longName.startsWith (files[0].dropLastCharacters (4))) << "whole characters only";
    EXPECT_EQ (trash.getChildFile ("files").getChildFile (files[0]).loadFileAsString(), "long");
    EXPECT_EQ (originalPathIn (trash.getChildFile ("info").getChildFile (files[0] + ".trashinfo")), preset.getFullPathName());
}

TEST_F (UserTrashTest, aTrashThatRefusesTheFileLeavesItWhereItIsAndSaysWhy)
{
    struct Case
    {
        const char* what;
        // The file is written where a folder is expected. The last case puts it higher up, so the
        // expected reason there is the system's own wording.
        const char* inTheWay; // a plain file where a folder of the trash should be
        const char* reason;
    };
    const Case cases[] = {
        { "the trash", ".local/share/Trash", "is not a folder" },
        { "its files folder", ".local/share/Trash/files", "is not a folder" },
        { "its info folder", ".local/share/Trash/info", "is not a folder" },
        { "the data folder above it", ".local/share", "Not a directory" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets a new home, so only that case's blocking file is in the way.
        const TemporaryHome otherHome;
        const auto blocked = otherHome.getFolder().getChildFile (c.inTheWay);
        blocked.getParentDirectory().createDirectory();
        ASSERT_TRUE (blocked.replaceWithText ("in the way"));
        // The same preset is written again for each case; a failed move leaves the previous one in
        // place, and writePreset replaces it.
        const auto preset = writePreset ("Kept.rcp", "kept");

        const auto result = UserTrash::moveToTrash (preset);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (c.reason)) << result.getErrorMessage();
        EXPECT_EQ (preset.loadFileAsString(), "kept");
        EXPECT_EQ (blocked.loadFileAsString(), "in the way");
        // Searches the whole home, at any depth, for a record left behind by the failed move.
        EXPECT_EQ (otherHome.getFolder().findChildFiles (juce::File::findFiles, true, "*.trashinfo").size(), 0);
    }
}

TEST_F (UserTrashTest, aFileThatCannotBeMovedLeavesNoRecordBehind)
{
    // This file is never written, so the move has nothing to move.
    const auto missing = presets.getChildFile ("Gone.rcp");

    EXPECT_TRUE (UserTrash::moveToTrash (missing).failed());
    // namesIn gives an empty list whether or not the trash folders were created.
    EXPECT_TRUE (namesIn (trash.getChildFile ("info")).isEmpty());
    EXPECT_TRUE (namesIn (trash.getChildFile ("files")).isEmpty());
}

namespace
{
/** A new folder on another file system than the test's home, removed at
    the end; none when this machine has no such file system to write. */
class FolderOnAnotherFileSystem
{
public:
    explicit FolderOnAnotherFileSystem (const juce::File& home)
    {
        struct stat homeStatus {}, sharedMemoryStatus {};
        // If either stat fails, or the home is already on the same device as /dev/shm, no folder
        // is made and folder stays empty, so the test that uses it skips.
        if (::stat (home.getFullPathName().toRawUTF8(), &homeStatus) != 0 || ::stat ("/dev/shm", &sharedMemoryStatus) != 0
            || homeStatus.st_dev == sharedMemoryStatus.st_dev)
            return;

        // TMPDIR points at /dev/shm only until the constructor returns, and the earlier value
        // comes back after that.
        const ScopedEnvironmentVariable inSharedMemory ("TMPDIR", "/dev/shm");
        folder = makeUniqueTemporaryFolder ("scorvane-trash");
    }

    ~FolderOnAnotherFileSystem()
    {
        // The error code form keeps remove_all from throwing inside a destructor; a folder that
        // cannot be removed is simply left.
        std::error_code ignored;
        if (folder)
            std::filesystem::remove_all (folder->getFullPathName().toStdString(), ignored);
    }

    std::optional<juce::File> folder;
};

/** A tmpfs of the given size mounted on a new folder, unmounted at the end;
    none where this process may not mount one. */
class SmallFileSystem
{
public:
    SmallFileSystem (const juce::File& where, int kibibytes) : mountPoint (where)
    {
        mountPoint.createDirectory();
        // Size is in kibibytes, e.g. 64 gives "size=64k,mode=0700". Mounting needs privileges, so
        // the call may fail, and then mounted stays false.
        const auto options = "size=" + std::to_string (kibibytes) + "k,mode=0700";
        mounted = ::mount ("tmpfs", mountPoint.getFullPathName().toRawUTF8(), "tmpfs", 0, options.c_str()) == 0;
    }

    ~SmallFileSystem()
    {
        // Only a file system this object mounted is unmounted. The empty mount folder stays inside
        // the temporary home.
        if (mounted)
            ::umount (mountPoint.getFullPathName().toRawUTF8());
    }

    const juce::File mountPoint;
    bool mounted = false;
};

juce::String bytesOfSize (int size)
{
    // Rounds down to whole tens: 300000 gives 30000 repeats, exactly 300000 characters, while 15
    // would give only 10.
    return juce::String::repeatedString ("0123456789", size / 10);
}
} // namespace

TEST_F (UserTrashTest, aTrashOnAnotherFileSystemGetsAWholeCopyWithThePresetsPermissionsAndTimes)
{
    const FolderOnAnotherFileSystem elsewhere (home.getFolder());
    if (! elsewhere.folder)
        GTEST_SKIP() << "no file system other than the home's to put the trash on";
    const ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", elsewhere.folder->getFullPathName().toStdString());
    const auto content = bytesOfSize (300000);
    const auto preset = writePreset ("Big.rcp", content);
    ::chmod (preset.getFullPathName().toRawUTF8(), 0640);
    const auto written = juce::Time (2021, 5, 4, 3, 2, 1);
    preset.setLastModificationTime (written);

    ASSERT_TRUE (UserTrash::moveToTrash (preset).wasOk());

    const auto copy = elsewhere.folder->getChildFile ("Trash/files/Big.rcp");
    EXPECT_FALSE (preset.exists());
    EXPECT_EQ (copy.loadFileAsString(), content);
    EXPECT_EQ (modeOf (copy), 0640);
    // The copy must keep the preset's modification time, not carry the time the copy was made.
    EXPECT_EQ (copy.getLastModificationTime(), written);
    EXPECT_EQ (originalPathIn (elsewhere.folder->getChildFile ("Trash/info/Big.rcp.trashinfo")), preset.getFullPathName());
}

/** Moves a preset into a trash on another file system that cannot take all
    of it, and checks that the preset is untouched and the trash empty. */
void expectAFullTrashLeavesThePresetWhereItIs (const juce::File& preset, const juce::File& dataHome,
                                               std::optional<rlim_t> fileSizeLimit, const char* reason)
{
    // The content is read before the move, so the preset can be checked for being unchanged
    // afterwards.
    const auto content = preset.loadFileAsString();
    const ScopedEnvironmentVariable xdg ("XDG_DATA_HOME", dataHome.getFullPathName().toStdString());

    auto result = juce::Result::ok();
    {
        // The limit ends with this block, before the checks, so the checks read and the signal
        // handler is restored without the limit in force.
        std::optional<ScopedFileSizeLimit> limit;
        if (fileSizeLimit)
            limit.emplace (*fileSizeLimit);
        result = UserTrash::moveToTrash (preset);
    }

    EXPECT_TRUE (result.failed());
    EXPECT_TRUE (result.getErrorMessage().contains ("another drive")) << result.getErrorMessage();
    EXPECT_TRUE (result.getErrorMessage().contains (reason)) << result.getErrorMessage();
    EXPECT_EQ (preset.loadFileAsString(), content);
    // Both folders must be empty: no partial copy of the preset and no record for it.
    EXPECT_EQ (dataHome.getChildFile ("Trash/files").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (dataHome.getChildFile ("Trash/info").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

TEST_F (UserTrashTest, aTrashOnAnotherFileSystemThatRunsOutOfRoomMidCopyLeavesThePresetUntouchedAndNothingInTheTrash)
{
    // The 16384-byte limit covers every file this process writes. With SIGXFSZ ignored, writing
    // past it fails with "File too large" instead of stopping the process.
    const FolderOnAnotherFileSystem elsewhere (home.getFolder());
    if (! elsewhere.folder)
        GTEST_SKIP() << "no file system other than the home's to put the trash on";

    // The record fits under the limit; the preset does not.
    expectAFullTrashLeavesThePresetWhereItIs (writePreset ("Big.rcp", bytesOfSize (200000)), *elsewhere.folder, 16384,
                                              "File too large");
}

TEST_F (UserTrashTest, aTrashOnAFullFileSystemLeavesThePresetUntouchedAndNothingInTheTrash)
{
    // A 64 KiB file system cannot hold the 200000-byte preset.
    const SmallFileSystem small (home.getFolder().getChildFile ("small"), 64);
    if (! small.mounted)
        GTEST_SKIP() << "this process may not mount a file system";

    // No file size limit here: the file system itself runs out of room, so the move fails with "No
    // space left on device".
    expectAFullTrashLeavesThePresetWhereItIs (writePreset ("Big.rcp", bytesOfSize (200000)), small.mountPoint,
                                              std::nullopt, "No space left on device");
}
