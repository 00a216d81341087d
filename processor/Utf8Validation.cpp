/*
 * Walks the bytes once: an ASCII byte is taken alone, and any other lead byte sets the sequence's
 * length and the allowed range of its second byte, after which later bytes need only be
 * continuation bytes. The first broken rule ends the walk with false.
 */
#include "processor/Utf8Validation.h"

bool isValidUtf8 (const std::uint8_t* text, std::size_t numBytes) noexcept
{
    const auto isContinuation = [] (std::uint8_t byte) { return (byte & 0xc0) == 0x80; };

    for (std::size_t i = 0; i < numBytes;)
    {
        const auto lead = text[i];
        if (lead == 0)
            return false;

        if (lead < 0x80)
        {
            ++i;
            continue;
        }

        std::size_t length = 0;
        std::uint8_t secondLowest = 0x80, secondHighest = 0xbf; // the second byte's range narrows overlongs and surrogates

        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            if (lead == 0xe0)
                secondLowest = 0xa0;
            if (lead == 0xed)
                secondHighest = 0x9f;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            if (lead == 0xf0)
                secondLowest = 0x90;
            if (lead == 0xf4)
                secondHighest = 0x8f;
        }
        else
        {
            // Here end bare continuation bytes (0x80 to 0xbf) met as a lead, 0xc0 and 0xc1, and
            // 0xf5 and above.
            return false;
        }

        // The length test runs first, so a sequence cut short by the buffer's end fails before its
        // second byte is read: lead 0xe2 with one byte left fails here.
        if (numBytes - i < length || text[i + 1] < secondLowest || text[i + 1] > secondHighest)
            return false;

        for (std::size_t k = 2; k < length; ++k)
            if (! isContinuation (text[i + k]))
                return false;

        i += length;
    }
    return true;
}
