#include "editor/SettingsFileCheck.h"

#include "processor/Utf8Validation.h"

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
        take ("\xef\xbb\xbf");
        skipSpace();
        if (take ("<?xml") && ! take (" version=\"1.0\" encoding=\"UTF-8\"?>"))
            return false;

        skipSpace();
        if (! take ("<PROPERTIES"))
            return false;

        skipSpace();
        if (! take ("/>"))
        {
            if (! take (">"))
                return false;

            for (skipSpace(); ! take ("</PROPERTIES"); skipSpace())
                if (! readValueElement())
                    return false;

            skipSpace();
            if (! take (">"))
                return false;
        }

        skipSpace();
        return position == end;
    }

private:
    bool readValueElement()
    {
        if (! take ("<VALUE"))
            return false;

        bool hasName = false, hasValue = false;
        for (;;)
        {
            const bool spaced = skipSpace();
            if (take ("/>"))
                return hasName;

            // Each attribute follows white space and comes at most once.
            bool* seen = take ("name=\"") ? &hasName : take ("val=\"") ? &hasValue : nullptr;
            if (! spaced || seen == nullptr || *seen || ! readAttributeText())
                return false;
            *seen = true;
        }
    }

    /** Text up to and including its closing quote. */
    bool readAttributeText()
    {
        while (position != end)
        {
            const char c = *position++;
            if (c == '"')
                return true;
            if (c == '<')
                return false;
            if (c == '&' && ! readEntity())
                return false;
        }
        return false;
    }

    /** An entity after its "&", up to and including its ";". */
    bool readEntity()
    {
        for (const char* named : { "amp;", "lt;", "gt;", "quot;", "apos;" })
            if (take (named))
                return true;

        if (! take ("#"))
            return false;

        const bool hex = take ("x");
        long codePoint = 0;
        int digits = 0;
        for (; position != end && *position != ';'; ++position, ++digits)
        {
            const int digit = digitValue (*position, hex);
            if (digit < 0 || digits == 7)
                return false;
            codePoint = codePoint * (hex ? 16 : 10) + digit;
        }

        const bool isCharacter = codePoint > 0 && codePoint <= 0x10ffff && ! (codePoint >= 0xd800 && codePoint <= 0xdfff);
        return digits > 0 && isCharacter && take (";");
    }

    static int digitValue (char c, bool hex)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (hex && c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (hex && c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    /** Skips white space; true when there was some. */
    bool skipSpace()
    {
        const auto* start = position;
        while (position != end && (*position == ' ' || *position == '\t' || *position == '\r' || *position == '\n'))
            ++position;
        return position != start;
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
    return isValidUtf8 (bytes, numBytes) && WrittenFormReader (bytes, numBytes).readsWhole();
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
