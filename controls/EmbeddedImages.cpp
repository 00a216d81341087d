/*
 * Decodes the embedded images. Each accessor hands its image's PNG bytes to
 * ImageCache::getFromMemory, and an out-of-range type index gives a null image. decodeAllAhead
 * walks the generated resource list and collects the PNGs the cache lacks. It decodes them on up
 * to three helper threads plus the caller, then files each decoded image under the key
 * getFromMemory would look up, so later accessor calls find it already cached.
 */
#include "controls/EmbeddedImages.h"

#include "UiResources.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
// A pointer to one embedded PNG's bytes and their count.
struct EmbeddedData
{
    const char* data;
    int size;
};

juce::Image decode (EmbeddedData resource)
{
    return juce::ImageCache::getFromMemory (resource.data, resource.size);
}

// Pastes the name into the generated symbols: SCORVANE_IMAGE (background) becomes
// UiResources::background_png and UiResources::background_pngSize.
#define SCORVANE_IMAGE(name) EmbeddedData { UiResources::name##_png, UiResources::name##_pngSize }

// Indices 0 to 7 follow the order A to H, as typePicture and typeKey expect.
const std::array<EmbeddedData, 8> typePictures {
    SCORVANE_IMAGE (type_a_picture), SCORVANE_IMAGE (type_b_picture), SCORVANE_IMAGE (type_c_picture),
    SCORVANE_IMAGE (type_d_picture), SCORVANE_IMAGE (type_e_picture), SCORVANE_IMAGE (type_f_picture),
    SCORVANE_IMAGE (type_g_picture), SCORVANE_IMAGE (type_h_picture)
};

const std::array<EmbeddedData, 8> typeKeys {
    SCORVANE_IMAGE (type_a_key), SCORVANE_IMAGE (type_b_key), SCORVANE_IMAGE (type_c_key),
    SCORVANE_IMAGE (type_d_key), SCORVANE_IMAGE (type_e_key), SCORVANE_IMAGE (type_f_key),
    SCORVANE_IMAGE (type_g_key), SCORVANE_IMAGE (type_h_key)
};

juce::Image typeImage (const std::array<EmbeddedData, 8>& images, int typeIndex)
{
    // An index of -1 or 8, for instance, returns an empty image instead of reading past the array.
    if (typeIndex < 0 || typeIndex >= static_cast<int> (images.size()))
        return {};
    return decode (images[static_cast<size_t> (typeIndex)]);
}
} // namespace

namespace EmbeddedImages
{
juce::Image background() { return decode (SCORVANE_IMAGE (background)); }
juce::Image typePicture (int typeIndex) { return typeImage (typePictures, typeIndex); }
juce::Image typeKey (int typeIndex) { return typeImage (typeKeys, typeIndex); }
juce::Image autoGainKey() { return decode (SCORVANE_IMAGE (auto_gain_key)); }
juce::Image smallKey() { return decode (SCORVANE_IMAGE (small_key)); }
juce::Image powerSwitch() { return decode (SCORVANE_IMAGE (power_switch)); }
juce::Image saveButton() { return decode (SCORVANE_IMAGE (save_button)); }
juce::Image deleteButton() { return decode (SCORVANE_IMAGE (delete_button)); }
juce::Image previousButton() { return decode (SCORVANE_IMAGE (previous_button)); }
juce::Image nextButton() { return decode (SCORVANE_IMAGE (next_button)); }
juce::Image driveIndicatorStrip() { return decode (SCORVANE_IMAGE (drive_indicator_strip)); }
juce::Image driveFaderStrip() { return decode (SCORVANE_IMAGE (drive_fader_strip)); }
juce::Image outputKnobStrip() { return decode (SCORVANE_IMAGE (output_knob_strip)); }
juce::Image amountKnobStrip() { return decode (SCORVANE_IMAGE (amount_knob_strip)); }
juce::Image equaliserKnobStrip() { return decode (SCORVANE_IMAGE (equaliser_knob_strip)); }
juce::Image ringFillStrip() { return decode (SCORVANE_IMAGE (ring_fill_strip)); }
juce::Image ringEmptyStrip() { return decode (SCORVANE_IMAGE (ring_empty_strip)); }
juce::Image ringBipolarStrip() { return decode (SCORVANE_IMAGE (ring_bipolar_strip)); }
juce::Image meterLampStrip() { return decode (SCORVANE_IMAGE (meter_lamps_strip)); }
juce::Image clipLight() { return decode (SCORVANE_IMAGE (clip_light)); }

void decodeAllAhead()
{
    // The key the cache files an image from memory under.
    const auto cacheKey = [] (const EmbeddedData& image) { return (juce::int64) (juce::pointer_sized_int) image.data; };

    std::vector<EmbeddedData> notCached;
    for (int i = 0; i < UiResources::namedResourceListSize; ++i)
    {
        const auto* name = UiResources::namedResourceList[i];
        // Resources whose names do not end in "_png" are skipped.
        if (! juce::String (name).endsWith ("_png"))
            continue;
        EmbeddedData image {};
        // getNamedResource fills image.size through its reference argument; a null result is
        // skipped.
        image.data = UiResources::getNamedResource (name, image.size);
        if (image.data != nullptr && juce::ImageCache::getFromHashCode (cacheKey (image)).isNull())
            notCached.push_back (image);
    }

    // Largest first, so no thread is left with a big strip at the end.
    std::sort (notCached.begin(), notCached.end(), [] (const auto& a, const auto& b) { return a.size > b.size; });

    // Each image has its own slot, written only by the thread that claimed its index, so no two
    // threads write the same slot.
    std::vector<juce::Image> decoded (notCached.size());
    std::atomic<size_t> nextToDecode { 0 };
    const auto decodeRemaining = [&]
    {
        // Post-increment on the atomic is a fetch-and-add, so each index is handed to exactly one
        // thread; every thread stops at its first claim past the end.
        for (auto i = nextToDecode++; i < notCached.size(); i = nextToDecode++)
            decoded[i] = juce::ImageFileFormat::loadFrom (notCached[i].data, (size_t) notCached[i].size);
    };

    // hardware_concurrency may report 0, so it is raised to at least 1 before one is taken off for
    // the caller: 8 reported threads give min (3, 7) = 3 helpers, while 0 or 1 gives no helpers
    // and the caller decodes everything.
    const auto helpers = std::min<size_t> (3, std::max (1u, std::thread::hardware_concurrency()) - 1);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < helpers; ++t)
        threads.emplace_back (decodeRemaining);
    // The caller decodes as well and only then joins, so the cache is not touched until every
    // worker has finished.
    decodeRemaining();
    for (auto& thread : threads)
        thread.join();

    for (size_t i = 0; i < notCached.size(); ++i)
        if (decoded[i].isValid())
            juce::ImageCache::addImageToCache (decoded[i], cacheKey (notCached[i]));
}
} // namespace EmbeddedImages
