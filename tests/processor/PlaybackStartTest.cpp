// Playback after a preparation: the host's first block plays at full level,
// whatever the buffer size and rate, with nothing fading in or gliding up
// from silence. Judged against the output's own level once it has played
// for a second.

#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/processor/SanitizerBuild.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

namespace
{
/** What happened to the processor before the preparation under test. */
struct History
{
    const char* name;
    std::function<void (ProcessorHarness&, double sampleRate, int blockSize)> before;
};

void playBriefly (ProcessorHarness& harness, double sampleRate, int blockSize, double seconds)
{
    harness.run (signals::sine (2, (int) (seconds * sampleRate), 440.0, sampleRate, 0.5), blockSize);
}
} // namespace

TEST (PlaybackStart, theFirstBlockAfterAnyPreparationPlaysAtFullLevelAtEveryBufferSize)
{
    const History histories[] = {
        { "a new instance", {} },
        { "prepared again after playing",
          [] (ProcessorHarness& h, double rate, int size) {
              h.prepare (rate, size);
              playBriefly (h, rate, size, 0.3);
          } },
        { "prepared again in the middle of a Type change",
          [] (ProcessorHarness& h, double rate, int size) {
              h.selectOnlyType (1);
              h.prepare (rate, size);
              playBriefly (h, rate, size, 0.3);
              h.selectOnlyType (0);
              playBriefly (h, rate, size, 0.02);
          } },
        { "released and prepared again at another rate",
          [] (ProcessorHarness& h, double rate, int size) {
              h.prepare (rate == 48000.0 ? 96000.0 : 48000.0, size);
              playBriefly (h, rate, size, 0.3);
              h.release();
          } },
    };
    const auto rates = underSanitizer ? std::vector<double> { 48000.0 } : std::vector<double> { 44100.0, 48000.0, 96000.0, 192000.0 };

    for (const auto sampleRate : rates)
    {
        for (const auto blockSize : { 16, 64, 512, 4096, 8192 })
        {
            for (const auto& history : histories)
            {
                std::ostringstream label;
                label << history.name << " at " << sampleRate << " Hz in blocks of " << blockSize;

                // Defaults: Type A, drive 0.05, AUTOGAIN on.
                ProcessorHarness harness;
                if (history.before)
                    history.before (harness, sampleRate, blockSize);
                harness.prepare (sampleRate, blockSize);
                const auto latency = harness.processor().getLatencySamples();

                // 1 kHz at -18 dBFS: every 10 ms window holds whole periods.
                const auto tenMs = (int) (0.01 * sampleRate);
                const auto input = signals::sine (2, 100 * tenMs, 1000.0, sampleRate, std::pow (10.0, -18.0 / 20.0));
                const auto output = harness.run (input, blockSize);

                const auto settledDb = 10.0 * std::log10 (listening::meanSquare (output, 99 * tenMs, tenMs));
                for (auto start = latency + tenMs; start + tenMs <= output.getNumSamples(); start += tenMs)
                {
                    const auto levelDb = 10.0 * std::log10 (listening::meanSquare (output, start, tenMs));
                    EXPECT_NEAR (levelDb, settledDb, 1.0) << label.str() << ", at " << start / sampleRate << " s";
                    if (std::abs (levelDb - settledDb) > 1.0)
                        break; // one report per case
                }
            }
        }
    }
}
