/*
 * Locates test fixtures under the directory named by SCORVANE_TEST_DATA_DIR and reads them either
 * as text or as arrays of little-endian float32 values.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <string>
#include <vector>

// Reading the PyTorch fixtures made by tools/make_lstm_fixtures.py.
namespace fixtures
{
inline juce::File dataFile (const char* name)
{
    return juce::File (SCORVANE_TEST_DATA_DIR).getChildFile (name);
}

inline std::string readText (const char* name)
{
    return dataFile (name).loadFileAsString().toStdString();
}

/** A raw little-endian float32 file. */
inline std::vector<float> readFloats (const char* name)
{
    juce::MemoryBlock bytes;
    dataFile (name).loadFileAsData (bytes);

    // Trailing bytes that do not fill a whole float are dropped.
    std::vector<float> values (bytes.getSize() / sizeof (float));
    for (size_t i = 0; i < values.size(); ++i)
    {
        const auto bits = juce::ByteOrder::littleEndianInt (static_cast<const char*> (bytes.getData()) + 4 * i);
        // Copying the assembled bits rather than casting the pointer gives the same value on any
        // host byte order, without reading a char buffer as float.
        std::memcpy (&values[i], &bits, sizeof (float));
    }
    return values;
}
} // namespace fixtures
