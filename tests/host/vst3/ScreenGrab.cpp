/*
 * Captures the whole X screen by running xwd as a child process, collecting its standard output in
 * memory and decoding that dump into a JUCE RGB image. grabScreen drives the capture and hands the
 * bytes to decodeXwd. decodeXwd reads the big-endian header, checks that the format is one it can
 * read and that every row fits inside the dump, then converts each pixel. Any failure, from a
 * process that will not start to a dump it cannot read, yields a null image.
 */
#include "ScreenGrab.h"

#include <juce_core/juce_core.h>

namespace
{
juce::uint32 bigEndianWord (const juce::MemoryBlock& data, size_t wordIndex)
{
    // Reads 32-bit word number wordIndex, so word 5 starts at byte 20; the caller must have
    // checked that the block is long enough.
    return juce::ByteOrder::bigEndianInt (static_cast<const char*> (data.getData()) + wordIndex * 4);
}

// An xwd dump: a header of big-endian 32-bit words, a colour map of 12-byte
// entries, then the rows of pixels. Only 8-bit-per-channel true-colour dumps,
// which is what Xvfb gives at depth 24 (packed in 3 or 4 bytes), are read.
juce::Image decodeXwd (const juce::MemoryBlock& data)
{
    // The header words read below go up to index 19 (byte 80), so 100 bytes covers all of them.
    if (data.getSize() < 100)
        return {};

    const auto headerSize = bigEndianWord (data, 0);
    const auto width = (int) bigEndianWord (data, 4);
    const auto height = (int) bigEndianWord (data, 5);
    const auto byteOrder = bigEndianWord (data, 7);
    const auto bitsPerPixel = bigEndianWord (data, 11);
    const auto bytesPerLine = bigEndianWord (data, 12);
    const auto redMask = bigEndianWord (data, 14);
    const auto numColours = bigEndianWord (data, 19);

    // The pixel rows follow the header and the colour map; a 100-byte header with 256 colour
    // entries puts them at 100 + 256 * 12 = 3172.
    const auto pixelsStart = (size_t) headerSize + (size_t) numColours * 12;

    const auto bytesPerPixel = bitsPerPixel / 8;

    // Red in the top byte is what lets the shifts below split the value into red, green and blue;
    // the size check keeps every row inside the dump.
    if ((bitsPerPixel != 24 && bitsPerPixel != 32) || redMask != 0xff0000 || width <= 0 || height <= 0
        || pixelsStart + (size_t) bytesPerLine * (size_t) height > data.getSize())
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    const auto* pixels = static_cast<const juce::uint8*> (data.getData()) + pixelsStart;

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto* p = pixels + (size_t) y * bytesPerLine + (size_t) x * bytesPerPixel;
            // The colour sits in three bytes of each pixel: the first three in a little-endian
            // dump, the last three in a big-endian one, so a 4-byte big-endian pixel is read from
            // p + 1.
            const auto word = byteOrder == 0 ? juce::ByteOrder::littleEndian24Bit (p) : juce::ByteOrder::bigEndian24Bit (p + bytesPerPixel - 3);
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) (word >> 16), (juce::uint8) (word >> 8), (juce::uint8) word));
        }
    }

    return image;
}
} // namespace

juce::Image grabScreen()
{
    juce::ChildProcess xwd;

    // Only standard output is captured; -root dumps the whole root window and -silent keeps xwd
    // from ringing the bell.
    if (! xwd.start (juce::StringArray { "xwd", "-root", "-silent" }, juce::ChildProcess::wantStdOut))
        return {};

    juce::MemoryBlock dump;
    char buffer[65536];

    // Reads until the pipe yields nothing more, appending each chunk, so the dump can exceed the
    // 64 KiB buffer.
    for (;;)
    {
        const auto numRead = xwd.readProcessOutput (buffer, sizeof (buffer));

        if (numRead <= 0)
            break;

        dump.append (buffer, (size_t) numRead);
    }

    // Waits at most 10 seconds; a non-zero exit discards whatever was read.
    if (! xwd.waitForProcessToFinish (10000) || xwd.getExitCode() != 0)
        return {};

    return decodeXwd (dump);
}
