// Measures what a listener hears from the automatic make-up gain from the
// first block on, AUTOGAIN on: for each Type, drive, material and level, the
// output's level against its input's (delayed by the latency) in a few
// seconds, where it settles (over the last minute), when it comes within
// 1.5 dB of the input for good, and how far the make-up moves within any
// half second of the last minute.
//
// Materials: "sine" (1 kHz) and "noise" at an RMS level; "speech", "drums",
// "bass" and "chord" (tests/processor/MusicLikeSignals.h) at a peak level.
// With --sections S the material alternates every S seconds between the
// level and 20 dB below it, and the table gives the loud and the quiet
// sections of the last minute apart, and how far the loudest 50 ms of a quiet
// section stands above the loudest 50 ms of the loud section before it.
//
// Usage: scorvane_measure_make_up [--seconds 240] [--rate 48000] [--block 512]
//            [--types ABCDEFGH] [--drives 0.5,1.5] [--materials sine,noise]
//            [--levels -18] [--sections 0]

#include "processor/PluginProcessor.h"
#include "tests/TemporaryHome.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/MusicLikeSignals.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
constexpr unsigned maximumThreads = 4; // the machine is shared
constexpr double sectionQuietDb = -20.0;

struct Settings
{
    int seconds = 240;
    double sampleRate = 48000.0;
    int blockSize = 512;
    std::string types = "ABCDEFGH";
    std::vector<float> drives { 0.5f, 1.5f };
    std::vector<std::string> materials { "sine", "noise" };
    std::vector<double> levels { -18.0 };
    double sectionSeconds = 0.0;
    double changeAtSeconds = -1.0; // --change-at: then the drive or the Type changes
    float changedDrive = -1.0f;    // --to-drive
    int changedType = -1;          // --to-type
};

struct Case
{
    int type = 0;
    float drive = 0.5f;
    std::string material;
    double levelDb = -18.0;

    std::vector<double> levelsDb;       // output over input, one per second
    std::vector<double> spanLevelsDb;   // the same over the four seconds from each second
    double settledDb = 0.0;             // over the last minute
    double loudDb = 0.0, quietDb = 0.0; // with sections: their levels over the last minute
    double quietAboveLoudDb = -1000.0;  // with sections: loudest 50 ms, quiet over the loud before it
    std::vector<double> firstQuietDb;   // with sections: the first quiet one's level over each 4 s from each second
    double largestMoveDb = 0.0;         // of the make-up within 0.5 s, over the last minute
    std::vector<double> afterChangeDb;  // with a change: the level over 1 s windows from it on
    double loudestAfterChangeDb = 0.0;  // with a change: its loudest 50 ms above a settled twin
};

std::vector<std::string> split (const std::string& text)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size())
    {
        const auto end = std::min (text.find (',', start), text.size());
        parts.push_back (text.substr (start, end - start));
        start = end + 1;
    }
    return parts;
}

Settings parse (int argc, char** argv)
{
    Settings settings;
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--seconds")
            settings.seconds = std::max (62, std::atoi (value.c_str()));
        else if (option == "--rate")
            settings.sampleRate = std::atof (value.c_str());
        else if (option == "--block")
            settings.blockSize = std::max (1, std::atoi (value.c_str()));
        else if (option == "--types")
            settings.types = value;
        else if (option == "--materials")
            settings.materials = split (value);
        else if (option == "--change-at")
            settings.changeAtSeconds = std::atof (value.c_str());
        else if (option == "--to-drive")
            settings.changedDrive = std::strtof (value.c_str(), nullptr);
        else if (option == "--to-type")
            settings.changedType = value[0] - 'A';
        else if (option == "--sections")
            settings.sectionSeconds = std::atof (value.c_str());
        else if (option == "--drives" || option == "--levels")
        {
            auto& drives = settings.drives;
            auto& levels = settings.levels;
            (option == "--drives" ? drives.clear() : levels.clear());
            for (const auto& part : split (value))
                (option == "--drives" ? (void) drives.push_back (std::strtof (part.c_str(), nullptr))
                                      : (void) levels.push_back (std::atof (part.c_str())));
        }
    }
    return settings;
}

juce::AudioBuffer<float> materialFor (const Case& c, const Settings& settings, int numSamples)
{
    const auto rate = settings.sampleRate;
    static const std::map<std::string, music::Material> music = {
        { "speech", music::Material::speech }, { "drums", music::Material::drums },
        { "bass", music::Material::bass },     { "chord", music::Material::chord },
    };

    juce::AudioBuffer<float> buffer (2, numSamples);
    if (const auto found = music.find (c.material); found != music.end())
    {
        buffer = music::make (found->second, 2, numSamples, rate, c.levelDb);
    }
    else
    {
        const auto noise = c.material == "noise";
        const auto amplitude = std::pow (10.0, c.levelDb / 20.0) * (noise ? std::sqrt (3.0) : std::sqrt (2.0));
        std::mt19937 generator (7);
        std::uniform_real_distribution<double> uniform (-amplitude, amplitude);
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = noise ? uniform (generator) : amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * i / rate);
            buffer.setSample (0, i, (float) x);
            buffer.setSample (1, i, (float) x);
        }
    }

    if (settings.sectionSeconds > 0.0)
    {
        const auto section = (int) (settings.sectionSeconds * rate);
        for (int start = section; start < numSamples; start += 2 * section)
            buffer.applyGain (start, std::min (section, numSamples - start), (float) std::pow (10.0, sectionQuietDb / 20.0));
    }
    return buffer;
}

void setParameter (ZorudadadAudioProcessor& processor, const char* id, float rawValue)
{
    auto* parameter = processor.parameterTree->getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (rawValue));
}

double sumOfSquares (const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    double sum = 0.0;
    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = std::max (0, start); i < std::min (buffer.getNumSamples(), start + numSamples); ++i)
            sum += (double) buffer.getSample (channel, i) * buffer.getSample (channel, i);
    return sum;
}

double decibels (double ratio) { return 10.0 * std::log10 (ratio); }

struct Run
{
    juce::AudioBuffer<float> output;
    std::vector<float> makeUpDb; // at the end of every block
    int latency = 0;
};

/** Plays `input` through a new processor with the Type and drive given,
    changing to the others at sample `changeAt` (a block start), if any. */
Run playThrough (const juce::AudioBuffer<float>& input, const Settings& settings, int type, float drive, int changeAt,
                 int changedType, float changedDrive)
{
    const auto selectType = [] (ZorudadadAudioProcessor& processor, int selected) {
        for (int other = 0; other < ParameterIDs::numTypes; ++other)
            setParameter (processor, ParameterIDs::types[other], other == selected ? 1.0f : 0.0f);
    };
    const auto block = settings.blockSize;

    auto processor = std::make_unique<ZorudadadAudioProcessor>();
    selectType (*processor, type);
    setParameter (*processor, "driveKnob", drive);
    processor->setRateAndBufferSizeDetails (settings.sampleRate, block);
    processor->prepareToPlay (settings.sampleRate, block);

    Run run { input, {}, processor->getLatencySamples() };
    juce::MidiBuffer midi;
    for (int start = 0; start + block <= input.getNumSamples(); start += block)
    {
        if (start == changeAt && changedDrive > 0.0f)
            setParameter (*processor, "driveKnob", changedDrive);
        if (start == changeAt && changedType >= 0)
            selectType (*processor, changedType);
        juce::AudioBuffer<float> piece (run.output.getArrayOfWritePointers(), 2, start, block);
        processor->processBlock (piece, midi);
        run.makeUpDb.push_back (processor->getMakeUpGainDb());
    }
    return run;
}

void play (Case& c, const Settings& settings)
{
    const auto rate = settings.sampleRate;
    const auto block = settings.blockSize;
    const auto numSamples = (int) (settings.seconds * rate) / block * block;
    const auto changeAt = settings.changeAtSeconds < 0.0 ? -1 : (int) (settings.changeAtSeconds * rate) / block * block;

    const auto input = materialFor (c, settings, numSamples);
    const auto run = playThrough (input, settings, c.type, c.drive, changeAt, settings.changedType, settings.changedDrive);
    const auto& output = run.output;
    const auto& makeUpDb = run.makeUpDb;
    const auto latency = run.latency;

    const auto gainDb = [&] (int start, int length) { return listening::gainDb (input, output, start, length, latency); };
    const auto second = (int) rate;
    for (int start = 0; start + second <= numSamples; start += second)
        c.levelsDb.push_back (gainDb (start, second));
    // Speech has whole seconds of pauses: whether a level has settled is read
    // over four seconds at a time.
    for (int start = 0; start + 4 * second <= numSamples; start += second)
        c.spanLevelsDb.push_back (gainDb (start, 4 * second));

    if (changeAt >= 0)
    {
        for (auto start = changeAt; start + second <= numSamples; start += second)
            c.afterChangeDb.push_back (gainDb (start, second));
        // Against an instance that had the new settings all along, and has
        // long settled on them: the 50 ms windows of the two seconds after
        // the change that stand highest above it.
        const auto twin = playThrough (input, settings, settings.changedType >= 0 ? settings.changedType : c.type,
                                       settings.changedDrive > 0.0f ? settings.changedDrive : c.drive, -1, -1, -1.0f);
        const auto window = (int) (0.05 * rate);
        c.loudestAfterChangeDb = -1000.0;
        for (auto start = changeAt + latency; start + window <= changeAt + latency + 2 * second; start += window / 5)
        {
            const auto twinEnergy = sumOfSquares (twin.output, start, window);
            if (twinEnergy > 1.0e-6 * window)
                c.loudestAfterChangeDb = std::max (c.loudestAfterChangeDb, decibels (sumOfSquares (output, start, window) / twinEnergy));
        }
    }

    const auto lastMinute = numSamples - 60 * second;
    c.settledDb = gainDb (lastMinute, 60 * second);

    const auto blocksPerHalfSecond = std::max (1, (int) (0.5 * rate / block));
    for (auto from = (size_t) (lastMinute / block); from + (size_t) blocksPerHalfSecond <= makeUpDb.size(); ++from)
    {
        const auto [lowest, highest] = std::minmax_element (makeUpDb.begin() + (long) from,
                                                            makeUpDb.begin() + (long) from + blocksPerHalfSecond);
        c.largestMoveDb = std::max (c.largestMoveDb, (double) (*highest - *lowest));
    }

    if (settings.sectionSeconds > 0.0)
    {
        const auto section = (int) (settings.sectionSeconds * rate);
        const auto window = (int) (0.05 * rate);
        const auto loudest = [&] (int start, int end) {
            auto level = 0.0;
            for (auto from = start; from + window <= end; from += window / 5)
                level = std::max (level, sumOfSquares (output, from, window));
            return level;
        };

        double loudIn = 0, loudOut = 0, quietIn = 0, quietOut = 0;
        for (int start = 0; start + section <= numSamples; start += section)
        {
            const auto quiet = (start / section) % 2 == 1;
            const auto from = start + latency;
            if (quiet && from >= lastMinute)
                c.quietAboveLoudDb = std::max (c.quietAboveLoudDb, decibels (loudest (from, from + section)
                                                                             / loudest (from - section, from)));
            if (from < lastMinute)
                continue;
            (quiet ? quietIn : loudIn) += sumOfSquares (input, start, section);
            (quiet ? quietOut : loudOut) += sumOfSquares (output, from, section);
        }
        c.loudDb = decibels (loudOut / loudIn);
        c.quietDb = decibels (quietOut / quietIn);

        for (auto start = section + latency; start + 4 * second <= std::min (numSamples, 2 * section + latency); start += second)
            c.firstQuietDb.push_back (gainDb (start, 4 * second));
    }
}

/** The first second from which the level (over each four seconds from then
    on) stays within `toleranceDb`, or -1. */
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
    const auto settings = parse (argc, argv);

    // The processor writes its "Default" preset under the user's Documents.
    const TemporaryHome home;
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    std::vector<Case> cases;
    for (const auto typeLetter : settings.types)
        for (const auto drive : settings.drives)
            for (const auto& material : settings.materials)
                for (const auto level : settings.levels)
                    {
                    Case c;
                    c.type = typeLetter - 'A';
                    c.drive = drive;
                    c.material = material;
                    c.levelDb = level;
                    cases.push_back (c);
                }

    std::atomic<size_t> next { 0 };
    std::vector<std::thread> workers;
    for (unsigned worker = 0; worker < std::min (maximumThreads, std::thread::hardware_concurrency()); ++worker)
        workers.emplace_back ([&] {
            for (auto index = next++; index < cases.size(); index = next++)
                play (cases[index], settings);
        });
    for (auto& worker : workers)
        worker.join();

    std::printf ("%.0f Hz, blocks of %d, %d s; sine and noise at an RMS level, music at a peak level\n\n",
                 settings.sampleRate, settings.blockSize, settings.seconds);
    std::printf ("| Type | drive | material | level | 1st second | 10th | 30th | 60th | last minute | within 1.5 dB from "
                 "| make-up's largest move in 0.5 s |%s\n",
                 settings.sectionSeconds > 0.0 ? " loud / quiet sections | quiet's loudest 50 ms over loud's |" : "");
    std::printf ("|---|---|---|---|---|---|---|---|---|---|---|%s\n", settings.sectionSeconds > 0.0 ? "---|---|" : "");
    for (const auto& c : cases)
    {
        const auto at = [&] (int second) { return c.levelsDb[(size_t) std::min (second, (int) c.levelsDb.size()) - 1]; };
        std::printf ("| %c | %.2f | %s | %.0f dB | %+.1f dB | %+.1f dB | %+.1f dB | %+.1f dB | %+.1f dB | %s | %.2f dB |",
                     'A' + c.type, c.drive, c.material.c_str(), c.levelDb, at (1), at (10), at (30), at (60), c.settledDb,
                     secondsText (settledFrom (c.spanLevelsDb, 1.5)).c_str(), c.largestMoveDb);
        if (settings.sectionSeconds > 0.0)
            std::printf (" %+.1f / %+.1f dB | %+.1f dB |", c.loudDb, c.quietDb, c.quietAboveLoudDb);
        std::printf ("\n");
    }

    if (settings.sectionSeconds > 0.0)
    {
        std::printf ("\nThe first quiet section: its level over four seconds from its 1st, 10th, 30th and 60th second, "
                     "and from when it stays within 1 dB of its input\n\n");
        for (const auto& c : cases)
        {
            const auto at = [&] (int s) {
                return c.firstQuietDb.empty() ? 0.0 : c.firstQuietDb[(size_t) std::min (s, (int) c.firstQuietDb.size()) - 1];
            };
            std::printf ("| %c | %.2f | %s | %.0f dB | %+.1f | %+.1f | %+.1f | %+.1f | %s |\n", 'A' + c.type, c.drive,
                         c.material.c_str(), c.levelDb, at (1), at (10), at (30), at (60),
                         secondsText (settledFrom (c.firstQuietDb, 1.0)).c_str());
        }
    }

    if (settings.changeAtSeconds >= 0.0)
    {
        std::printf ("\nAfter the change at %.0f s: the level over the 1st, 2nd, 5th, 10th, 30th and 60th second, "
                     "and its loudest 50 ms in the 2 s after it against an instance settled on the new settings\n\n", settings.changeAtSeconds);
        for (const auto& c : cases)
        {
            const auto at = [&] (int s) { return c.afterChangeDb[(size_t) std::min (s, (int) c.afterChangeDb.size()) - 1]; };
            std::printf ("| %c | %.2f | %s | %.0f dB | %+.1f | %+.1f | %+.1f | %+.1f | %+.1f | %+.1f | loudest %+.1f dB |\n",
                         'A' + c.type, c.drive, c.material.c_str(), c.levelDb, at (1), at (2), at (5), at (10), at (30),
                         at (60), c.loudestAfterChangeDb);
        }
    }
    return 0;
}
