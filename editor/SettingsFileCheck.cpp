#include "editor/SettingsFileCheck.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
/** Reads the written form from the front, byte by byte; each step either
    takes what it expects and moves on, or takes nothing and says so. */
class WrittenFormReader
{
public:
    WrittenFormReader (const char* bytes, std::size_t numBytes) : position (bytes), end (bytes + numBytes) {}

    bool readsWhole()
    {
        skipSpace();
        if (take ("<?xml") && ! take (" version=\"1.0\" encoding=\"UTF-8\"?>"))
            return false;

        skipSpace();
        if (! take ("<PROPERTIES"))
            return false;

        skipSpace();
        if (! take ("/>"))
        {
            if (! take (">") || ! readSizeRatioIfThere())
                return false;

            skipSpace();
            if (! take ("</PROPERTIES"))
                return false;

            skipSpace();
            if (! take (">"))
                return false;
        }

        skipSpace();
        return position == end;
    }

private:
    /** The one element the editor stores, or nothing:
        <VALUE name="sizeRatio" val="0.5"/>, its value a plain number. */
    bool readSizeRatioIfThere()
    {
        skipSpace();
        if (! take ("<VALUE"))
            return true;

        if (! skipSpace() || ! take ("name=\"sizeRatio\"") || ! skipSpace() || ! take ("val=\"")
            || ! readPlainNumber() || ! take ("\""))
            return false;

        skipSpace();
        return take ("/>");
    }

    /** A sign, digits with at most one decimal point, and an exponent: no
        letters but the exponent's, no markup, no entities. */
    bool readPlainNumber()
    {
        takeOneOf ("+-");
        const auto wholeDigits = skipDigits();
        const auto fractionDigits = take (".") ? skipDigits() : 0;
        if (wholeDigits + fractionDigits == 0)
            return false;

        if (takeOneOf ("eE"))
        {
            takeOneOf ("+-");
            return skipDigits() > 0;
        }
        return true;
    }

    std::size_t skipDigits()
    {
        const auto* start = position;
        while (position != end && *position >= '0' && *position <= '9')
            ++position;
        return (std::size_t) (position - start);
    }

    /** Skips white space; true when there was some. */
    bool skipSpace()
    {
        const auto* start = position;
        while (position != end && (*position == ' ' || *position == '\t' || *position == '\r' || *position == '\n'))
            ++position;
        return position != start;
    }

    bool takeOneOf (std::string_view characters)
    {
        if (position == end || characters.find (*position) == std::string_view::npos)
            return false;

        ++position;
        return true;
    }

    bool take (std::string_view expected)
    {
        if ((std::size_t) (end - position) < expected.size() || std::memcmp (position, expected.data(), expected.size()) != 0)
            return false;

        position += expected.size();
        return true;
    }

    const char* position;
    const char* const end;
};
} // namespace

namespace SettingsFileCheck
{
bool isInWrittenForm (const char* bytes, std::size_t numBytes)
{
    return WrittenFormReader (bytes, numBytes).readsWhole();
}

bool isSafeToRead (const juce::File& file)
{
    // Opened without waiting, so that a pipe in its place cannot stall the editor.
    const int descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errno == ENOENT;

    char bytes[maximumBytes + 1];
    std::size_t numBytes = 0;
    struct stat status {};
    bool readWhole = ::fstat (descriptor, &status) == 0 && S_ISREG (status.st_mode) && (std::size_t) status.st_size <= maximumBytes;

    while (readWhole && numBytes < sizeof (bytes))
    {
        const auto result = ::read (descriptor, bytes + numBytes, sizeof (bytes) - numBytes);
        if (result < 0 && errno == EINTR)
            continue;
        if (result <= 0)
        {
            readWhole = result == 0;
            break;
        }
        numBytes += (std::size_t) result;
    }

    ::close (descriptor);
    return readWhole && numBytes <= maximumBytes && isInWrittenForm (bytes, numBytes);
}
} // namespace SettingsFileCheck
