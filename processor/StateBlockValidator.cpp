#include "processor/StateBlockValidator.h"

#include <cstdint>
#include <cstring>

namespace
{
// Far deeper than any state this plug-in writes (root, then one level of
// parameters), shallow enough that recursion can never exhaust the stack.
constexpr int maximumDepth = 32;

// Type markers of the framework's variant stream format.
enum class VariantMarker : std::uint8_t
{
    integer = 1,
    boolTrue = 2,
    boolFalse = 3,
    doubleValue = 4,
    string = 5,
    int64 = 6,
    array = 7,
    binary = 8
};

/** Walks the bytes in exactly the order the framework's reader consumes them. */
class StreamWalker
{
public:
    StreamWalker (const void* data, std::size_t size)
        : position (static_cast<const std::uint8_t*> (data)), end (position + size) {}

    bool readTree (int depth)
    {
        if (depth > maximumDepth || ! skipString (false))
            return false;

        std::int64_t numProperties = 0;
        if (! readCount (numProperties))
            return false;

        for (std::int64_t i = 0; i < numProperties; ++i)
            if (! skipString (false) || ! readVariant (depth + 1))
                return false;

        std::int64_t numChildren = 0;
        if (! readCount (numChildren))
            return false;

        for (std::int64_t i = 0; i < numChildren; ++i)
            if (! readTree (depth + 1))
                return false;

        return true;
    }

private:
    std::size_t remaining() const { return (std::size_t) (end - position); }

    bool skip (std::size_t numBytes)
    {
        if (numBytes > remaining())
            return false;
        position += numBytes;
        return true;
    }

    /** A NUL-terminated string; names and type names may not be empty. */
    bool skipString (bool mayBeEmpty)
    {
        const auto* terminator = static_cast<const std::uint8_t*> (std::memchr (position, 0, remaining()));
        if (terminator == nullptr || (terminator == position && ! mayBeEmpty))
            return false;
        position = terminator + 1;
        return true;
    }

    bool readCompressedInt (std::int64_t& value)
    {
        if (remaining() < 1)
            return false;

        const auto sizeByte = *position++;
        const auto numBytes = (std::size_t) (sizeByte & 0x7f);
        if (numBytes > 4 || numBytes > remaining())
            return false;

        std::uint32_t magnitude = 0;
        for (std::size_t i = 0; i < numBytes; ++i)
            magnitude |= (std::uint32_t) position[i] << (8 * i);
        position += numBytes;

        value = (sizeByte & 0x80) != 0 ? -(std::int64_t) magnitude : (std::int64_t) magnitude;
        return true;
    }

    /** A count of items that each take at least one byte. */
    bool readCount (std::int64_t& count)
    {
        return readCompressedInt (count) && count >= 0 && (std::uint64_t) count <= remaining();
    }

    bool readVariant (int depth)
    {
        std::int64_t numBytes = 0;
        if (! readCompressedInt (numBytes) || numBytes < 0 || (std::uint64_t) numBytes > remaining())
            return false;

        if (numBytes == 0)
            return true; // a void value

        const auto payloadSize = (std::size_t) numBytes - 1;
        switch ((VariantMarker) *position++)
        {
            case VariantMarker::integer: return skip (4);
            case VariantMarker::boolTrue:
            case VariantMarker::boolFalse: return true;
            case VariantMarker::doubleValue:
            case VariantMarker::int64: return skip (8);
            case VariantMarker::string:
            case VariantMarker::binary: return skip (payloadSize);
            case VariantMarker::array:
            {
                if (depth > maximumDepth)
                    return false;

                std::int64_t numElements = 0;
                if (! readCount (numElements))
                    return false;

                for (std::int64_t i = 0; i < numElements; ++i)
                    if (! readVariant (depth + 1))
                        return false;
                return true;
            }
            default: return skip (payloadSize);
        }
    }

    const std::uint8_t* position;
    const std::uint8_t* end;
};
} // namespace

bool isWellFormedStateBlock (const void* data, std::size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    return StreamWalker (data, numBytes).readTree (0);
}
