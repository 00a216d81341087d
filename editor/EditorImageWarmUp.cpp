/*
 * Decodes the editor's images up front, in the constructor, on the calling thread and up to three
 * helper threads, and keeps the results in images for the object's lifetime. A shared atomic
 * counter hands out decoder indices, so each image is decoded once. The constructor returns only
 * when every decoder has run.
 */
#include "editor/EditorImageWarmUp.h"

#include "controls/EmbeddedImages.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

EditorImageWarmUp::EditorImageWarmUp()
{
    // Largest first, so that the longest decode starts at once.
    std::vector<std::function<juce::Image()>> decoders {
        EmbeddedImages::driveFaderStrip, EmbeddedImages::amountKnobStrip, EmbeddedImages::equaliserKnobStrip,
        EmbeddedImages::background, EmbeddedImages::driveIndicatorStrip, EmbeddedImages::ringBipolarStrip,
        EmbeddedImages::meterLampStrip, EmbeddedImages::outputKnobStrip, EmbeddedImages::ringFillStrip,
        EmbeddedImages::ringEmptyStrip, EmbeddedImages::autoGainKey, EmbeddedImages::smallKey,
        EmbeddedImages::powerSwitch, EmbeddedImages::saveButton, EmbeddedImages::deleteButton,
        EmbeddedImages::previousButton, EmbeddedImages::nextButton, EmbeddedImages::clipLight,
    };

    // Eight Types, each with a picture and a key image: 16 decoders after the 18 above, 34 in all.
    for (int type = 0; type < 8; ++type)
    {
        decoders.push_back ([type] { return EmbeddedImages::typePicture (type); });
        decoders.push_back ([type] { return EmbeddedImages::typeKey (type); });
    }

    images.resize (decoders.size());
    // Post-increment hands each index to exactly one thread; images is sized first, so the threads
    // only assign into it and never resize it.
    std::atomic<size_t> next { 0 };

    const auto decodeUntilDone = [&]
    {
        for (auto i = next++; i < decoders.size(); i = next++)
            images[i] = decoders[i]();
    };

    // hardware_concurrency may return 0; the clamp makes that 1, so the caller then decodes alone
    // and no helper starts.
    const auto numThreads = std::clamp (std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> helpers;

    for (unsigned int i = 1; i < numThreads; ++i)
        helpers.emplace_back (decodeUntilDone);

    decodeUntilDone();

    // The joins must finish before returning, because the helpers use next, decoders and images by
    // reference.
    for (auto& helper : helpers)
        helper.join();
}
