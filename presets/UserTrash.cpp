#include "presets/UserTrash.h"

#include "presets/PresetFileIo.h"

#if JUCE_LINUX || JUCE_BSD
 #include <cctype>
 #include <cerrno>
 #include <cstdio>
 #include <cstring>
 #include <ctime>
 #include <fcntl.h>
 #include <string>
 #include <string_view>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace UserTrash
{
juce::File homeTrashFolder()
{
    // A relative XDG_DATA_HOME is invalid and ignored.
    const auto dataHome = juce::SystemStats::getEnvironmentVariable ("XDG_DATA_HOME", {});
    const auto dataFolder = juce::File::isAbsolutePath (dataHome)
                                ? juce::File (dataHome)
                                : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    return dataFolder.getChildFile ("Trash");
}

#if JUCE_LINUX || JUCE_BSD
namespace
{
/** What failed, with the system's description of the error. */
juce::Result failure (const juce::String& whatFailed, int errorNumber)
{
    return juce::Result::fail (whatFailed + ": " + juce::String (std::strerror (errorNumber)) + ".");
}

const char* pathOf (const juce::File& file) { return file.getFullPathName().toRawUTF8(); }

/** A folder of the trash and those above it, made only readable by the user
    where they are missing. */
juce::Result makeFolder (const juce::File& folder)
{
    if (::mkdir (pathOf (folder), 0700) != 0)
    {
        if (errno == ENOENT && folder.getParentDirectory() != folder)
            if (const auto parent = makeFolder (folder.getParentDirectory()); parent.failed())
                return parent;

        if (::mkdir (pathOf (folder), 0700) != 0 && errno != EEXIST)
            return failure ("The trash folder " + folder.getFullPathName() + " could not be made", errno);
    }

    struct stat status {};
    if (::stat (pathOf (folder), &status) != 0 || ! S_ISDIR (status.st_mode))
        return juce::Result::fail ("The trash folder " + folder.getFullPathName() + " is not a folder.");

    return juce::Result::ok();
}

/** The path as a URL path: every byte but the unreserved characters of
    RFC 2396 and the separator written as %XX. */
std::string percentEncoded (const std::string& path)
{
    static const char* const hexDigits = "0123456789ABCDEF";
    std::string encoded;
    for (const auto byte : path)
    {
        const auto c = (unsigned char) byte;
        if (std::isalnum (c) != 0 && c < 0x80)
            encoded += (char) c;
        else if (std::string_view ("-_.!~*'()/").find ((char) c) != std::string_view::npos)
            encoded += (char) c;
        else
            encoded += { '%', hexDigits[c >> 4], hexDigits[c & 15] };
    }
    return encoded;
}

/** The record the desktop reads to list the file and put it back. */
std::string trashInfoFor (const juce::File& file)
{
    const auto now = std::time (nullptr);
    std::tm local {};
    ::localtime_r (&now, &local);
    char date[32] = {};
    std::strftime (date, sizeof (date), "%Y-%m-%dT%H:%M:%S", &local);

    return "[Trash Info]\nPath=" + percentEncoded (file.getFullPathName().toStdString()) + "\nDeletionDate=" + date + "\n";
}

constexpr size_t maximumNameBytes = 255; // NAME_MAX of the file systems Linux uses
constexpr int maximumNamesTried = 10000;
const std::string infoExtension = ".trashinfo";

/** The name in the trash for the given attempt: the file's own name first,
    then with ".2", ".3", ... before its extension, as the desktop's own
    trash names them, cut short (never within a character) so that the
    record's name, which adds ".trashinfo", still fits in a folder. */
std::string nameInTrash (const std::string& fileName, int attempt)
{
    const auto dot = fileName.find_last_of ('.');
    const auto hasExtension = dot != std::string::npos && dot > 0 && fileName.size() - dot <= 16;
    auto stem = hasExtension ? fileName.substr (0, dot) : fileName;
    const auto extension = hasExtension ? fileName.substr (dot) : std::string();
    const auto number = attempt > 1 ? "." + std::to_string (attempt) : std::string();

    const auto room = maximumNameBytes - infoExtension.size() - number.size() - extension.size();
    if (stem.size() > room)
    {
        auto cut = room;
        while (cut > 0 && ((unsigned char) stem[cut] & 0xc0) == 0x80) // not inside a UTF-8 sequence
            --cut;
        stem.resize (cut);
    }
    return stem + number + extension;
}

/** Moves a file to another file system: copies it beside into `target`,
    created new, checking every write and syncing it, then removes the
    original. On failure the copy is removed and the original stays. */
juce::Result copyAcrossThenRemove (const juce::File& file, const juce::File& target)
{
    struct stat status {};
    if (::lstat (pathOf (file), &status) != 0)
        return failure ("The preset could not be read", errno);
    if (! S_ISREG (status.st_mode))
        return juce::Result::fail ("The trash is on another drive, and only a plain file can be copied there.");

    const int source = ::open (pathOf (file), O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return failure ("The preset could not be read", errno);

    const int copy = ::open (pathOf (target), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (copy < 0)
    {
        const auto error = errno;
        ::close (source);
        return failure ("The trash is on another drive, and the copy could not be made there", error);
    }

    auto result = juce::Result::ok();
    char buffer[65536];
    for (;;)
    {
        const auto bytesRead = ::read (source, buffer, sizeof (buffer));
        if (bytesRead < 0 && errno == EINTR)
            continue;
        if (bytesRead < 0)
        {
            result = failure ("The preset could not be read", errno);
            break;
        }
        if (bytesRead == 0)
            break;
        if (! PresetFileIo::writeWhole (copy, buffer, (size_t) bytesRead))
        {
            result = failure ("The trash is on another drive, and the copy there failed", errno);
            break;
        }
    }
    ::close (source);

    // The copy keeps the preset's permissions and times, as a move would.
    const timespec times[] = { status.st_atim, status.st_mtim };
    if (result.wasOk())
    {
        ::fchmod (copy, status.st_mode & 07777);
        ::futimens (copy, times);
        if (::fsync (copy) != 0)
            result = failure ("The trash is on another drive, and the copy there failed", errno);
    }
    if (::close (copy) != 0 && result.wasOk())
        result = failure ("The trash is on another drive, and the copy there failed", errno);

    if (result.wasOk() && ::unlink (pathOf (file)) != 0)
        result = failure ("The preset was copied to the trash but could not be removed from its folder", errno);

    if (result.failed())
        ::unlink (pathOf (target));
    return result;
}
} // namespace

juce::Result moveToTrash (const juce::File& file)
{
    const auto trash = homeTrashFolder();
    const auto filesFolder = trash.getChildFile ("files"), infoFolder = trash.getChildFile ("info");
    for (const auto& folder : { trash, filesFolder, infoFolder })
        if (const auto made = makeFolder (folder); made.failed())
            return made;

    const auto info = trashInfoFor (file);
    const auto fileName = file.getFileName().toStdString();

    for (int attempt = 1; attempt <= maximumNamesTried; ++attempt)
    {
        const auto name = juce::String::fromUTF8 (nameInTrash (fileName, attempt).c_str());
        const auto record = infoFolder.getChildFile (name + infoExtension);
        const auto target = filesFolder.getChildFile (name);

        // The record is made first, and only where none of that name exists:
        // it reserves the name against every other program that trashes.
        const int descriptor = ::open (pathOf (record), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (descriptor < 0 && errno == EEXIST)
            continue;
        if (descriptor < 0)
            return failure ("The trash's record " + record.getFullPathName() + " could not be made", errno);

        const auto written = PresetFileIo::writeWhole (descriptor, info.data(), info.size()) && ::fsync (descriptor) == 0;
        const auto writeError = errno;
        if (::close (descriptor) != 0 || ! written)
        {
            ::unlink (pathOf (record));
            return failure ("The trash's record " + record.getFullPathName() + " could not be written",
                            written ? errno : writeError);
        }

        // A file left in the trash without its record keeps its name.
        struct stat existing {};
        if (::lstat (pathOf (target), &existing) == 0)
        {
            ::unlink (pathOf (record));
            continue;
        }

        auto moved = juce::Result::ok();
        if (std::rename (pathOf (file), pathOf (target)) != 0)
            moved = errno == EXDEV ? copyAcrossThenRemove (file, target)
                                   : failure ("It could not be moved into " + filesFolder.getFullPathName(), errno);

        if (moved.failed())
        {
            ::unlink (pathOf (record));
            return moved;
        }

        PresetFileIo::syncFolder (filesFolder);
        PresetFileIo::syncFolder (infoFolder);
        PresetFileIo::syncFolder (file.getParentDirectory());
        return moved;
    }

    return juce::Result::fail ("The trash already holds too many files named " + file.getFileName() + ".");
}
#else
juce::Result moveToTrash (const juce::File& file)
{
    if (file.moveToTrash() && ! file.exists())
        return juce::Result::ok();
    return juce::Result::fail ("The system's trash did not take it.");
}
#endif
} // namespace UserTrash
