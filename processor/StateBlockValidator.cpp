/*
 * Checks a byte block by walking it once, front to back, as a value-tree stream, without building
 * anything. isWellFormedStateBlock() bounds the total size and hands the bytes to a StreamWalker.
 * Its readTree() recurses through nodes, each a name, a counted list of named properties and a
 * counted list of child nodes. Every read checks the bytes left before it moves the position.
 * Running totals of nodes, properties and values, and the nesting depth, are held against
 * StateBlockLimits, and the first failed check rejects the block.
 */
#include "processor/StateBlockValidator.h"

#include "processor/Utf8Validation.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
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
    using Limits = StateBlockLimits;

    StreamWalker (const void* data, std::size_t size)
        : position (static_cast<const std::uint8_t*> (data)), end (position + size) {}

    bool readTree (int depth)
    {
        // Depth is tested before anything is read, so recursion stops past maximumDepth. numNodes
        // counts across the whole walk.
        if (depth > Limits::maximumDepth || ++numNodes > Limits::maximumNodes || ! readName (nullptr))
            return false;

        std::int64_t numProperties = 0;
        if (! readCount (numProperties))
            return false;

        // The total over all nodes is tested before the loop, so a large count fails before any of
        // its properties is read.
        numPropertiesSeen += numProperties;
        if (numPropertiesSeen > Limits::maximumProperties)
            return false;

        for (std::int64_t i = 0; i < numProperties; ++i)
        {
            bool isId = false;
            // A property's value sits one level deeper than its node, and only a property named
            // "id" must hold text.
            if (! readName (&isId) || ! readVariant (depth + 1, isId))
                return false;
        }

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

    /** A node type or property name: NUL-terminated, not empty, valid UTF-8.
        Reports whether it is "id". */
    bool readName (bool* isId)
    {
        // The search is limited to the bytes left, so a name with no NUL before the end fails. So
        // does an empty name.
        const auto* terminator = static_cast<const std::uint8_t*> (std::memchr (position, 0, remaining()));
        if (terminator == nullptr || terminator == position)
            return false;

        const auto length = (std::size_t) (terminator - position);
        if (! isValidUtf8 (position, length))
            return false;

        if (isId != nullptr)
            *isId = length == 2 && position[0] == 'i' && position[1] == 'd';

        position = terminator + 1;
        return true;
    }

    bool readCompressedInt (std::int64_t& value)
    {
        if (remaining() < 1)
            return false;

        const auto sizeByte = *position++;
        // The low 7 bits give how many little-endian bytes follow (at most 4), and the top bit
        // gives the sign. For example, 0x82 0x10 0x27 reads 0x2710 = 10000 and becomes -10000.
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
        // Each item takes at least one byte, so a count above the bytes left is refused before any
        // loop runs on it.
        return readCompressedInt (count) && count >= 0 && (std::uint64_t) count <= remaining();
    }

    /** A text value as the framework writes it: UTF-8 followed by one NUL. */
    bool readText (std::size_t payloadSize)
    {
        // Only the bytes before the final NUL are checked as UTF-8. An empty payload fails.
        if (payloadSize < 1 || payloadSize > remaining() || position[payloadSize - 1] != 0
            || ! isValidUtf8 (position, payloadSize - 1))
            return false;

        position += payloadSize;
        return true;
    }

    bool readFiniteDouble()
    {
        double value = 0.0;
        if (remaining() < sizeof (value))
            return false;

        std::memcpy (&value, position, sizeof (value)); // the stream is little-endian, as is every supported CPU
        position += sizeof (value);
        return std::isfinite (value);
    }

    bool readVariant (int depth, bool mustBeText)
    {
        if (++numValues > Limits::maximumValues)
            return false;

        std::int64_t numBytes = 0;
        // numBytes covers the marker byte and the payload.
        if (! readCompressedInt (numBytes) || numBytes < 0 || (std::uint64_t) numBytes > remaining())
            return false;

        if (numBytes == 0)
            return ! mustBeText; // a void value

        const auto marker = (VariantMarker) *position++;
        const auto payloadSize = (std::size_t) numBytes - 1;

        if (mustBeText && marker != VariantMarker::string)
            return false;

        switch (marker)
        {
            // Fixed-size markers advance by their own width, and booleans by nothing, not by
            // payloadSize.
            case VariantMarker::integer: return skip (4);
            case VariantMarker::boolTrue:
            case VariantMarker::boolFalse: return true;
            case VariantMarker::doubleValue: return readFiniteDouble();
            case VariantMarker::int64: return skip (8);
            case VariantMarker::string: return readText (payloadSize);
            case VariantMarker::binary: return skip (payloadSize);
            case VariantMarker::array:
            {
                // Arrays share the depth limit with nodes.
                if (depth > Limits::maximumDepth)
                    return false;

                std::int64_t numElements = 0;
                if (! readCount (numElements))
                    return false;

                for (std::int64_t i = 0; i < numElements; ++i)
                    if (! readVariant (depth + 1, false))
                        return false;
                return true;
            }
            // Unknown markers are skipped by their declared size.
            default: return skip (payloadSize);
        }
    }

    const std::uint8_t* position;
    const std::uint8_t* end;
    int numNodes = 0;
    std::int64_t numPropertiesSeen = 0;
    int numValues = 0;
};
} // namespace

bool isWellFormedStateBlock (const void* data, std::size_t numBytes)
{
    // The 64 kB cap also bounds every count the walker can accept.
    if (data == nullptr || numBytes == 0 || numBytes > StateBlockLimits::maximumBytes)
        return false;

    return StreamWalker (data, numBytes).readTree (0);
}
