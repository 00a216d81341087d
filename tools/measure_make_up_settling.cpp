// Measures what a listener hears from the automatic make-up gain from the
// first block on: every Type at a typical drive (0.5) and at full drive (1.5),
// a 1 kHz sine and white noise at -18 dBFS RMS, 48 kHz in blocks of 512, with
// the default measurement window. Prints, per case, the output level against
// the input at a few moments, and how long the level takes to come within
// 3 dB and within 1.5 dB of the input for good.
//
// Usage: scorvane_measure_make_up [seconds] (default 240)

#include "processor/PluginProcessor.h"
#include "tests/TemporaryHome.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double levelDbfs = -18.0;
constexpr unsigned maximumThreads = 4; // the machine is shared

struct Case
{
    int type;
    float drive;
    bool noise;
    std::unique_ptr<ZorudadadAudioProcessor> processor;
    std::vector<double> levelsDb; // output over input, one per second
};

void setParameter (ZorudadadAudioProcessor& processor, const char* id, float rawValue)
{
    auto* parameter = processor.parameterTree->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

/** Plays the case's signal for `seconds` and keeps the level of every second:
    the output against the input that entered a latency earlier. */
void play (Case& c, int seconds)
{
    auto& processor = *c.processor;
    const auto amplitude = std::pow (10.0, levelDbfs / 20.0) * (c.noise ? std::sqrt (3.0) : std::sqrt (2.0));
    std::mt19937 generator (7);
    std::uniform_real_distribution<double> noise (-amplitude, amplitude);

    std::vector<float> delayLine ((size_t) processor.getLatencySamples() + 1, 0.0f);
    size_t delayPosition = 0;
    juce::AudioBuffer<float> block (2, blockSize), input (1, blockSize);
    juce::MidiBuffer midi;
    long long index = 0;

    for (int second = 0; second < seconds; ++second)
    {
        double inputSum = 0.0, outputSum = 0.0;
        for (int done = 0; done < (int) sampleRate; done += blockSize)
        {
            for (int i = 0; i < blockSize; ++i, ++index)
            {
                const auto x = c.noise ? noise (generator)
                                       : amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (double) index / sampleRate);
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, (float) x);
                input.setSample (0, i, (float) x);
            }
            processor.processBlock (block, midi);

            for (int i = 0; i < blockSize; ++i)
            {
                delayLine[delayPosition] = input.getSample (0, i);
                delayPosition = (delayPosition + 1) % delayLine.size();
                const auto delayedInput = (double) delayLine[delayPosition]; // the oldest: `latency` samples ago
                const auto output = (double) block.getSample (0, i);
                inputSum += delayedInput * delayedInput;
                outputSum += output * output;
            }
        }
        c.levelsDb.push_back (10.0 * std::log10 (outputSum / inputSum));
    }
}

/** The first second from which the level stays within `toleranceDb`, or -1. */
int settledFrom (const std::vector<double>& levelsDb, double toleranceDb)
{
    for (int second = (int) levelsDb.size() - 1; second >= 0; --second)
        if (std::abs (levelsDb[(size_t) second]) > toleranceDb)
            return second + 1 < (int) levelsDb.size() ? second + 1 : -1;
    return 0;
}

std::string secondsText (int second)
{
    return second < 0 ? std::string ("later") : std::to_string (second) + " s";
}
} // namespace

int main (int argc, char** argv)
{
    const auto seconds = argc > 1 ? std::max (2, std::atoi (argv[1])) : 240;

    // The processor writes its "Default" preset under the user's Documents.
    const TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::vector<Case> cases;
    for (int type = 0; type < ParameterIDs::numTypes; ++type)
        for (const auto drive : { 0.5f, 1.5f })
            for (const auto noise : { false, true })
            {
                Case c { type, drive, noise, std::make_unique<ZorudadadAudioProcessor>(), {} };
                for (int other = 0; other < ParameterIDs::numTypes; ++other)
                    setParameter (*c.processor, ParameterIDs::types[other], other == type ? 1.0f : 0.0f);
                setParameter (*c.processor, "driveKnob", drive);
                c.processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
                c.processor->prepareToPlay (sampleRate, blockSize);
                cases.push_back (std::move (c));
            }

    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    for (unsigned worker = 0; worker < std::min (maximumThreads, std::thread::hardware_concurrency()); ++worker)
        workers.emplace_back ([&] {
            for (auto index = next++; index < cases.size(); index = next++)
                play (cases[index], seconds);
        });
    for (auto& worker : workers)
        worker.join();

    std::printf ("| Type | drive | signal | 1st second | 10th | 30th | 60th | within 3 dB from | within 1.5 dB from |\n");
    std::printf ("|---|---|---|---|---|---|---|---|---|\n");
    for (const auto& c : cases)
    {
        const auto at = [&] (int second) { return c.levelsDb[(size_t) std::min (second, seconds) - 1]; };
        std::printf ("| %c | %.1f | %s | %+.1f dB | %+.1f dB | %+.1f dB | %+.1f dB | %s | %s |\n", 'A' + c.type, c.drive,
                     c.noise ? "noise" : "sine", at (1), at (10), at (30), at (60),
                     secondsText (settledFrom (c.levelsDb, 3.0)).c_str(), secondsText (settledFrom (c.levelsDb, 1.5)).c_str());
    }
    return 0;
}
