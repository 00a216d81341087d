// A bounded randomized soak: a careless user and a hostile host drive the
// processor for a fixed time (60 s in an optimised build, 15 s under the
// sanitizers; SCORVANE_SOAK_SECONDS overrides it). Every run prints its seed;
// SCORVANE_SOAK_SEED=<seed> replays it, block for block, up to where it failed.
//
// Per block: random parameter values (extremes and values that are not a
// number included), a random Type or none in some stretches every block,
// power and the host's bypass toggled, block sizes 0..8192 (beyond the
// prepared size too), and inputs of silence, DC, full-scale noise, sines,
// +-1e30, bursts of NaN and infinities, and subnormal values. Between
// stretches: new rates from 8 kHz to 384 kHz, common and odd, and mono/stereo
// changes. Asserted: every output sample finite and never subnormal, and
// below a bound that follows from the parameters; and, in stretches run beside
// a twin processor that gets silence where the subject gets the hostile input,
// the subject's output back to the twin's within one second.
//
// Level stretches play what a listener would: AUTOGAIN on, a steady tone or
// noise whose level steps down and up, with Power, the host's bypass, Drive,
// Dry Mix and the Type switched at random moments. Asserted: once a change is 50 ms
// old, the output is never more than 6 dB above the loudest the input has
// been so far.
//
// Type stretches play a tone, noise or drums while the Type changes, once or
// several times in quick succession, at any block size. Asserted around each
// change: no sample step more than 1.5 times the largest of twin processors
// that keep the old and the new Type, and (on the steady tone and noise) no
// 50 ms window more than 1 dB above the louder of the old Type's output before
// the change and the new Type's after it.

#include "processor/PluginProcessor.h"
#include "tests/processor/ListeningMeasures.h"
#include "tests/processor/MusicLikeSignals.h"
#include "tests/processor/ProcessorHarness.h"
#include "tests/processor/SanitizerBuild.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace
{
using Layout = ProcessorHarness::Layout;
using Random = std::mt19937_64;

constexpr double defaultSeconds = underSanitizer ? 15.0 : 60.0;
constexpr std::uint64_t defaultSeed = 20261212;

double environmentNumber (const char* name, double fallback)
{
    const auto* text = std::getenv (name);
    return text != nullptr ? std::strtod (text, nullptr) : fallback;
}

/** The most a Type's dense layer can add to its input: its hidden state lies
    in -1..1, so sum |weight| + |bias|, the largest over the shipped Types. */
double largestNetworkContribution()
{
    double largest = 0.0;
    for (char type = 'a'; type <= 'h'; ++type)
    {
        std::ifstream file (std::string (SCORVANE_SOURCE_DIR) + "/resources/models/type_" + type + ".json");
        const auto document = nlohmann::json::parse (file);
        double sum = 0.0;
        for (const auto& weight : document["state_dict"]["lin.weight"][0])
            sum += std::abs (weight.get<double>());
        sum += std::abs (document["state_dict"]["lin.bias"][0].get<double>());
        largest = std::max (largest, sum);
    }
    return largest;
}

/** The largest of the values added within the last `span` samples. */
class SlidingMaximum
{
public:
    void add (double value, long long now)
    {
        while (! entries.empty() && entries.back().value <= value)
            entries.pop_back();
        entries.push_back ({ value, now });
    }

    double over (long long span, long long now)
    {
        while (entries.size() > 1 && entries.front().time < now - span)
            entries.pop_front();
        return entries.empty() ? 0.0 : entries.front().value;
    }

    void clear() { entries.clear(); }

private:
    struct Entry
    {
        double value;
        long long time;
    };
    std::deque<Entry> entries;
};

struct Range
{
    const char* id;
    float lowest, highest;
};

constexpr Range continuousParameters[] = {
    { "intrimKnob", -12.0f, 12.0f }, { "outtrimKnob", -12.0f, 12.0f }, { "drymixKnob", 0.0f, 100.0f },
    { "driveKnob", 0.05f, 1.5f },    { "outPKnob", 0.0f, 1.5f },       { "reduxKnob", 0.01f, 1.0f },
    { "SdriveKnob", 0.2f, 20.0f },   { "LFFreqKnob", 160.0f, 320.0f }, { "HFFreqKnob", 5000.0f, 16000.0f },
    { "LFKnob", -15.0f, 15.0f },     { "MFKnob", -15.0f, 15.0f },      { "HFKnob", -15.0f, 15.0f },
};
constexpr const char* switches[] = { "smButton", "sm2Button", "AGButton", "powerButton" };

enum class Input
{
    silence,
    dc,
    fullScaleNoise,
    sine,
    huge,
    nonFiniteBursts,
    subnormal
};
constexpr int numInputs = 7;

/** Drives one processor (and, for recovery stretches, its twin). */
class Soak
{
public:
    explicit Soak (std::uint64_t seed) : random (seed), networkContribution (largestNetworkContribution()) {}

    /** One stretch; returns a description of the first failure, or empty. */
    std::string runStretch (int stretch)
    {
        const auto recoveryStretch = stretch % 4 == 3;
        const auto levelStretch = stretch % 4 == 1;
        const auto typeStretch = stretch % 8 == 2;
        chooseHostSettings();

        ProcessorHarness subject (layout);
        if (levelStretch)
            return runLevels (subject);
        if (typeStretch)
            return runTypeChanges (subject);

        subject.prepare (sampleRate, maximumBlockSize);
        if (recoveryStretch)
            return runRecovery (subject);

        return runHostile (subject);
    }

private:
    void chooseHostSettings()
    {
        static constexpr double commonRates[] = { 8000.0,  11025.0, 16000.0, 22050.0,  32000.0,  44100.0, 48000.0,
                                                  64000.0, 88200.0, 96000.0, 176400.0, 192000.0, 352800.0, 384000.0 };
        sampleRate = chance (0.7) ? commonRates[pick (std::size (commonRates))] : uniform (8000.0, 384000.0);
        static constexpr int blockSizes[] = { 0, 1, 16, 64, 128, 256, 441, 512, 1024, 2048, 4096, 8192 };
        maximumBlockSize = blockSizes[pick (std::size (blockSizes))];
        layout = chance (0.5) ? Layout::stereo : Layout::mono;
    }

    std::string runHostile (ProcessorHarness& harness)
    {
        const auto typeChurn = chance (0.3);
        const auto numBlocks = 30 + (int) pick (150);
        gainBound.clear();
        inputPeak.clear();
        now = 0;

        for (int block = 0; block < numBlocks; ++block)
        {
            if (chance (0.01))
            {
                // A new rate (and now and then a new layout) mid-stream.
                harness.release();
                chooseHostSettings();
                harness.setLayout (layout);
                harness.prepare (sampleRate, maximumBlockSize);
            }

            randomiseParameters (harness, typeChurn);
            harness.setHostBypass (chance (0.05));
            const auto input = makeInput (harness.numChannels(), randomBlockSize(), (Input) pick (numInputs));

            auto output = input;
            harness.process (output);

            if (auto failure = check (harness, input, output); ! failure.empty())
                return failure + " in block " + std::to_string (block);
        }
        return {};
    }

    /** The subject gets a hostile stretch where the twin gets silence; both
        then get the same music-like input and must agree within a second. */
    std::string runRecovery (ProcessorHarness& subject)
    {
        ProcessorHarness twin (layout);
        for (const auto* harness : { &subject, &twin })
        {
            harness->setParameter ("powerButton", 1.0f);
        }
        const auto type = (int) pick (ParameterIDs::numTypes);
        subject.selectOnlyType (type);
        twin.selectOnlyType (type);
        for (const auto& parameter : continuousParameters)
        {
            const auto value = uniform (parameter.lowest, parameter.highest);
            subject.setParameter (parameter.id, value);
            twin.setParameter (parameter.id, value);
        }
        // AUTOGAIN off: the make-up's slow measurement is long memory by
        // design (and leaves hostile blocks out); what must recover here is
        // the state of the stages.
        for (const auto* id : switches)
        {
            const auto name = std::string (id);
            const auto value = name == "powerButton" ? 1.0f : name == "AGButton" ? 0.0f : (chance (0.5) ? 1.0f : 0.0f);
            subject.setParameter (id, value);
            twin.setParameter (id, value);
        }
        twin.prepare (sampleRate, maximumBlockSize);
        subject.prepare (sampleRate, maximumBlockSize);

        const auto blockSize = std::max (1, std::min (maximumBlockSize, 1024));
        const auto second = (int) sampleRate;
        const auto recoveryBlocks = (second + blockSize - 1) / blockSize;
        const auto hostileBlocks = 1 + (int) pick (20);
        const auto hostileKind = chance (0.5) ? Input::huge : Input::nonFiniteBursts;
        const auto channels = subject.numChannels();

        for (int block = 0; block < hostileBlocks; ++block)
        {
            auto hostile = makeInput (channels, blockSize, hostileKind);
            auto silent = signals::silence (channels, blockSize);
            subject.process (hostile);
            twin.process (silent);
            if (auto failure = firstBadSample (hostile); ! failure.empty())
                return "hostile input: " + failure;
        }

        auto music = signals::noise (channels, (recoveryBlocks + 8) * blockSize, 0.25f, (std::uint32_t) random());
        const auto tone = signals::sine (channels, music.getNumSamples(), uniform (40.0, 0.2 * sampleRate), sampleRate, 0.3);
        for (int channel = 0; channel < channels; ++channel)
            music.addFrom (channel, 0, tone, channel, 0, music.getNumSamples());

        const auto fromSubject = subject.run (music, blockSize);
        const auto fromTwin = twin.run (music, blockSize);

        // Compared over the last eight blocks, after a second of recovery.
        const auto start = recoveryBlocks * blockSize;
        const auto length = 8 * blockSize;
        float largestDifference = 0.0f;
        for (int channel = 0; channel < channels; ++channel)
            for (int i = start; i < start + length; ++i)
                largestDifference = std::max (largestDifference, std::abs (fromSubject.getSample (channel, i) - fromTwin.getSample (channel, i)));

        const auto peak = fromTwin.getMagnitude (start, length);
        if (largestDifference > 1.0e-3f * peak + 1.0e-6f)
        {
            std::ostringstream description;
            description << "Type " << char ('A' + type) << ", " << (hostileKind == Input::huge ? "huge" : "non-finite")
                        << " input at " << sampleRate << " Hz: ";
            for (const auto* id : { "driveKnob", "intrimKnob", "smButton", "sm2Button", "reduxKnob", "SdriveKnob", "drymixKnob" })
                description << id << " " << subject.rawParameter (id) << ", ";
            description << "no recovery within " << recoveryBlocks << " blocks of " << blockSize << " after "
                        << hostileBlocks << " hostile blocks: difference " << largestDifference << " at a peak of " << peak;
            return description.str();
        }
        return firstBadSample (fromSubject);
    }

    /** A change a listener could make while the level stretch plays. */
    enum class Change
    {
        level,
        power,
        hostBypass,
        drive,
        dryMix,
        type
    };

    std::string runLevels (ProcessorHarness& harness)
    {
        hostBypassed = false;
        static constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0 };
        static constexpr int blockSizes[] = { 32, 64, 128, 256, 441, 512, 1024, 2048 };
        sampleRate = rates[pick (std::size (rates))];
        const auto blockSize = blockSizes[pick (std::size (blockSizes))];

        const auto type = (int) pick (ParameterIDs::numTypes);
        harness.selectOnlyType (type);
        harness.setParameter ("AGButton", 1.0f);
        harness.setParameter ("driveKnob", chance (0.5) ? 1.5f : uniform (0.05f, 1.5f));
        harness.setParameter ("smButton", chance (0.3) ? 1.0f : 0.0f);
        harness.setParameter ("SdriveKnob", uniform (0.2f, 20.0f));
        harness.setParameter ("sm2Button", chance (0.2) ? 1.0f : 0.0f);
        harness.setParameter ("reduxKnob", uniform (0.01f, 1.0f));
        // A short measurement window: the offset learns a loud passage in a
        // second or two, which is what can outlast it.
        harness.processor().setMakeUpMeasurementWindow (0.05);
        harness.prepare (sampleRate, blockSize);
        const auto latency = harness.processor().getLatencySamples();

        // A loud start to learn on, then a change every 0.2 to 1 s.
        const auto blocksPerSecond = sampleRate / blockSize;
        const auto numBlocks = (int) (6.0 * blocksPerSecond);
        std::vector<std::pair<int, Change>> changes;
        for (auto block = (int) (2.0 * blocksPerSecond); block < numBlocks; block += 1 + (int) (uniform (0.2, 1.0) * blocksPerSecond))
            changes.push_back ({ block * blockSize, (Change) pick (6) });

        // The input: a tone (60 Hz to 5 kHz) or noise, loud until the first
        // change, then at the level each level change picks.
        const auto channels = harness.numChannels();
        const auto numSamples = numBlocks * blockSize;
        auto input = chance (0.5) ? signals::sine (channels, numSamples, uniform (60.0, 5000.0), sampleRate, 0.7)
                                  : signals::noise (channels, numSamples, 1.0f, (std::uint32_t) random());
        auto gain = (float) uniform (0.3, 0.7);
        auto from = 0;
        for (const auto& [at, change] : changes)
        {
            if (change != Change::level)
                continue;
            input.applyGain (from, at - from, gain);
            from = at;
            gain = std::pow (10.0f, uniform (-40.0f, -3.0f) / 20.0f);
        }
        input.applyGain (from, numSamples - from, gain);

        std::vector<std::string> log;
        auto nextChange = changes.begin();
        const auto output = harness.run (input, blockSize, [&] (int, int start) {
            for (; nextChange != changes.end() && nextChange->first == start; ++nextChange)
                log.push_back (applyChange (harness, nextChange->second));
        });

        if (auto failure = firstBadSample (output); ! failure.empty())
            return failure;

        // Windows of 50 ms that start 50 ms or more after the latest change:
        // none stands more than 6 dB above the loudest the input has been so
        // far. A quiet passage may come out louder than its own input (the
        // make-up learnt on a compressed loud one), never above the loud one.
        const auto window = (int) (0.05 * sampleRate);
        const auto hop = window / 5;
        auto loudestInput = 0.0;
        for (auto start = latency; start + window <= numSamples; start += hop)
        {
            loudestInput = std::max (loudestInput, listening::meanSquare (input, start - latency, window));
            const auto since = std::find_if (changes.rbegin(), changes.rend(), [&] (const auto& c) { return c.first <= start + window; });
            if ((since != changes.rend() && start < since->first + window) || loudestInput < 1.0e-10)
                continue;

            const auto aboveDb = 10.0 * std::log10 (listening::meanSquare (output, start, window) / loudestInput);
            if (aboveDb > 6.0)
            {
                std::ostringstream description;
                description << "Type " << char ('A' + type) << " at " << sampleRate << " Hz in blocks of " << blockSize
                            << ": output " << aboveDb << " dB above the loudest input so far at " << (double) start / sampleRate
                            << " s, after:";
                for (size_t index = 0; index < log.size(); ++index)
                    description << " " << log[index] << " at " << (double) changes[index].first / sampleRate << " s;";
                return description.str();
            }
        }
        return {};
    }

    std::string runTypeChanges (ProcessorHarness& harness)
    {
        static constexpr double rates[] = { 44100.0, 48000.0, 88200.0, 96000.0 };
        static constexpr int blockSizes[] = { 16, 32, 64, 100, 256, 441, 512, 1024, 2048, 4096 };
        sampleRate = rates[pick (std::size (rates))];
        const auto blockSize = blockSizes[pick (std::size (blockSizes))];

        const std::pair<const char*, float> settings[] = {
            { "AGButton", chance (0.5) ? 1.0f : 0.0f },
            { "driveKnob", uniform (0.05f, 1.5f) },
            { "smButton", chance (0.2) ? 1.0f : 0.0f },
            { "SdriveKnob", uniform (0.2f, 20.0f) },
            { "drymixKnob", chance (0.3) ? uniform (0.0f, 100.0f) : 100.0f },
        };
        const auto setUp = [&] (const ProcessorHarness& processor, int type) {
            processor.selectOnlyType (type);
            for (const auto& [id, value] : settings)
                processor.setParameter (id, value);
            processor.prepare (sampleRate, blockSize);
        };

        const auto channels = harness.numChannels();
        // Shorter under the sanitizers: a twin plays along for every Type heard.
        const auto numSamples = (int) ((underSanitizer ? 2.0 : 5.0) * sampleRate);
        const auto material = pick (3);
        const auto input = material == 0 ? signals::sine (channels, numSamples, uniform (60.0, 2000.0), sampleRate, uniform (0.05, 0.7))
                         : material == 1 ? signals::noise (channels, numSamples, uniform (0.05f, 0.7f), (std::uint32_t) random())
                                         : music::make (music::Material::drums, channels, numSamples, sampleRate,
                                                        uniform (-20.0, -3.0), (std::uint32_t) random());

        // Single changes, and runs of two to five changes 10 to 80 ms apart,
        // which land in every stage of the change before them.
        struct Run
        {
            int start, end;          // from the first change's block start to where the last change is over
            std::vector<int> types; // the Type before the run, then each Type it chose
        };
        std::vector<Run> runs;
        std::vector<int> types { (int) pick (ParameterIDs::numTypes) };
        std::vector<std::vector<int>> runTimes;
        for (auto at = (int) (uniform (0.3, 0.7) * sampleRate); at < numSamples - (int) (0.6 * sampleRate);
             at += (int) (uniform (0.2, 1.0) * sampleRate))
        {
            runTimes.emplace_back();
            for (auto count = chance (0.3) ? 2 + (int) pick (4) : 1; count > 0; --count, at += (int) (uniform (0.01, 0.08) * sampleRate))
                runTimes.back().push_back (at);
        }

        setUp (harness, types.front());
        std::vector<std::string> log;
        size_t runIndex = 0, timeIndex = 0;
        const auto output = harness.run (input, blockSize, [&] (int, int start) {
            if (runIndex >= runTimes.size() || start < runTimes[runIndex][timeIndex])
                return;
            if (timeIndex == 0)
                runs.push_back ({ start, start, { types.back() } });

            auto& run = runs.back();
            const auto type = (run.types.back() + 1 + (int) pick (ParameterIDs::numTypes - 1)) % ParameterIDs::numTypes;
            run.types.push_back (type);
            harness.selectOnlyType (type);
            log.push_back (std::string ("Type ") + char ('A' + type) + " at " + std::to_string (start / sampleRate) + " s");

            // Fade-out (which may wait for up to a block to end with one),
            // silence and fade-in: 43 ms each.
            run.end = start + 3 * (int) std::lround (2048.0 / 48000.0 * sampleRate) + blockSize + 1;
            // Changes due within this block land together.
            while (timeIndex < runTimes[runIndex].size() && start >= runTimes[runIndex][timeIndex])
                ++timeIndex;
            if (timeIndex == runTimes[runIndex].size())
            {
                types.push_back (type);
                ++runIndex;
                timeIndex = 0;
            }
        });
        if (auto failure = firstBadSample (output); ! failure.empty())
            return failure;

        std::vector<juce::AudioBuffer<float>> twins ((size_t) ParameterIDs::numTypes);
        const auto twinFor = [&] (int type) -> const juce::AudioBuffer<float>& {
            auto& twin = twins[(size_t) type];
            if (twin.getNumSamples() == 0)
            {
                ProcessorHarness keeper (layout);
                setUp (keeper, type);
                twin = keeper.run (input, blockSize);
            }
            return twin;
        };

        const auto describe = [&] (const std::string& what) {
            std::ostringstream description;
            description << "at " << sampleRate << " Hz in blocks of " << blockSize << " on "
                        << (material == 0 ? "a tone" : material == 1 ? "noise" : "drums") << ", starting with Type "
                        << char ('A' + types.front());
            for (const auto& [id, value] : settings)
                description << ", " << id << " " << value;
            description << ": " << what << "; after:";
            for (const auto& entry : log)
                description << " " << entry << ";";
            return description.str();
        };

        const auto window = (int) (0.05 * sampleRate);
        const auto aside = (int) (0.1 * sampleRate);
        const auto levelDb = [&] (int start) { return 10.0 * std::log10 (listening::meanSquare (output, start, window) + 1.0e-20); };
        for (size_t index = 0; index < runs.size(); ++index)
        {
            const auto& run = runs[index];
            const auto end = std::min (run.end, numSamples);
            auto ownStep = 0.0f;
            for (const auto type : run.types)
                ownStep = std::max (ownStep, listening::largestStep (twinFor (type), run.start, end - run.start));
            const auto step = listening::largestStep (output, run.start, end - run.start);
            if (step > 1.5f * ownStep)
                return describe ("a step of " + std::to_string (step) + " against the Types' own " + std::to_string (ownStep)
                                 + " in the change at " + std::to_string (run.start / sampleRate) + " s");

            // The level of a single change, where both Types are heard on
            // either side, on material of a steady level; the make-up's slow
            // offset, learnt on the old Type, may still move the new one's
            // afterwards.
            const auto previousEnd = index == 0 ? 0 : runs[index - 1].end;
            const auto nextStart = index + 1 == runs.size() ? numSamples : runs[index + 1].start;
            if (material == 2 || run.types.size() > 2 || run.start - previousEnd < aside + window
                || nextStart - run.end < aside + window)
                continue;

            const auto hop = window / 5;
            auto louderDb = -200.0;
            for (auto start = run.start - aside - window; start + window <= run.start; start += hop)
                louderDb = std::max (louderDb, levelDb (start));
            for (auto start = run.end; start + window <= run.end + aside + window; start += hop)
                louderDb = std::max (louderDb, levelDb (start));
            for (auto start = run.start - window; start + window <= run.end + window; start += hop)
                if (levelDb (start) > louderDb + 1.0)
                    return describe ("a 50 ms window " + std::to_string (levelDb (start) - louderDb) + " dB above the louder Type, "
                                     + std::to_string ((start - run.start) / sampleRate) + " s into the change at "
                                     + std::to_string (run.start / sampleRate) + " s");
        }
        return {};
    }

    std::string applyChange (ProcessorHarness& harness, Change change)
    {
        switch (change)
        {
            case Change::level: return "level";
            case Change::power:
            {
                const auto on = harness.rawParameter ("powerButton") == 0.0f;
                harness.setParameter ("powerButton", on ? 1.0f : 0.0f);
                return on ? "power on" : "power off";
            }
            case Change::hostBypass:
            {
                hostBypassed = ! hostBypassed;
                harness.setHostBypass (hostBypassed);
                return hostBypassed ? "host bypass on" : "host bypass off";
            }
            case Change::drive:
            {
                const auto drive = chance (0.5) ? (chance (0.5) ? 0.05f : 1.5f) : uniform (0.05f, 1.5f);
                harness.setParameter ("driveKnob", drive);
                return "drive " + std::to_string (drive);
            }
            case Change::dryMix:
            {
                const auto dryMix = chance (0.5) ? (chance (0.5) ? 0.0f : 100.0f) : uniform (0.0f, 100.0f);
                harness.setParameter ("drymixKnob", dryMix);
                return "Dry Mix " + std::to_string (dryMix);
            }
            case Change::type:
            {
                const auto type = (int) pick (ParameterIDs::numTypes);
                harness.selectOnlyType (type);
                return std::string ("Type ") + char ('A' + type);
            }
        }
        return {};
    }

    void randomiseParameters (const ProcessorHarness& harness, bool typeChurn)
    {
        auto& processor = harness.processor();
        for (const auto& parameter : continuousParameters)
        {
            if (! chance (0.3))
                continue;
            const auto roll = uniform (0.0, 1.0);
            auto* host = processor.parameterTree->getParameter (parameter.id);
            if (roll < 0.05)
                host->setValueNotifyingHost (std::numeric_limits<float>::quiet_NaN());
            else if (roll < 0.25)
                harness.setParameter (parameter.id, chance (0.5) ? parameter.lowest : parameter.highest);
            else
                harness.setParameter (parameter.id, uniform (parameter.lowest, parameter.highest));
        }
        for (const auto* id : switches)
            if (chance (std::string (id) == "powerButton" ? 0.03 : 0.1))
                harness.setParameter (id, chance (0.5) ? 1.0f : 0.0f);
        if (harness.rawParameter ("powerButton") == 0.0f && chance (0.3))
            harness.setParameter ("powerButton", 1.0f);

        if (typeChurn || chance (0.05))
        {
            if (chance (0.1))
                harness.selectOnlyType (-1);
            else if (chance (0.1))
                for (const auto* id : ParameterIDs::types)
                    harness.setParameter (id, chance (0.5) ? 1.0f : 0.0f);
            else
                harness.selectOnlyType ((int) pick (ParameterIDs::numTypes));
        }
    }

    int randomBlockSize()
    {
        const auto roll = uniform (0.0, 1.0);
        if (roll < 0.05)
            return 0;
        if (roll < 0.6)
            return 1 + (int) pick (512);
        return (int) pick (8193);
    }

    juce::AudioBuffer<float> makeInput (int channels, int numSamples, Input kind)
    {
        juce::AudioBuffer<float> buffer (channels, numSamples);
        buffer.clear();
        const auto level = (float) uniform (0.0, 1.0);
        const auto frequency = uniform (20.0, 0.45 * sampleRate);
        std::uniform_real_distribution<float> full (-1.0f, 1.0f);

        for (int channel = 0; channel < channels; ++channel)
        {
            auto* data = buffer.getWritePointer (channel);
            for (int i = 0; i < numSamples; ++i)
            {
                switch (kind)
                {
                    case Input::silence: data[i] = 0.0f; break;
                    case Input::dc: data[i] = level * (channel == 0 ? 1.0f : -1.0f); break;
                    case Input::fullScaleNoise: data[i] = full (random); break;
                    case Input::sine: data[i] = level * (float) std::sin (signals::twoPi * frequency * (phase + i) / sampleRate); break;
                    case Input::huge: data[i] = (i % 2 == 0 ? 1.0e30f : -1.0e30f) * (chance (0.5) ? 1.0f : FLT_MAX / 1.0e30f); break;
                    case Input::nonFiniteBursts:
                    {
                        const auto roll = uniform (0.0, 1.0);
                        data[i] = roll < 0.2 ? std::numeric_limits<float>::quiet_NaN()
                                : roll < 0.3 ? std::numeric_limits<float>::infinity()
                                : roll < 0.4 ? -std::numeric_limits<float>::infinity()
                                             : full (random);
                        break;
                    }
                    case Input::subnormal: data[i] = full (random) * 1.0e-39f; break;
                }
            }
        }
        phase += numSamples;
        return buffer;
    }

    /** Every sample finite, not subnormal and below the bound. */
    std::string check (const ProcessorHarness& harness, const juce::AudioBuffer<float>& input,
                       const juce::AudioBuffer<float>& output)
    {
        now += input.getNumSamples();
        auto peakIn = 0.0;
        for (int channel = 0; channel < input.getNumChannels(); ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto x = std::abs (input.getSample (channel, i));
                if (std::isfinite (x))
                    peakIn = std::max (peakIn, (double) std::min (x, 1000.0f));
            }
        inputPeak.add (peakIn, now);
        gainBound.add (gainBoundFor (harness), now);

        // Every glide (at most 0.5 s) and the filters' memory fit in a second.
        const long long span = (long long) sampleRate + input.getNumSamples();
        const auto bound = 8.0 * (inputPeak.over (span, now) + networkContribution) * gainBound.over (span, now);

        if (auto failure = firstBadSample (output); ! failure.empty())
            return failure;

        const auto peakOut = output.getNumSamples() > 0 ? output.getMagnitude (0, output.getNumSamples()) : 0.0f;
        if (peakOut > bound)
            return "output peak " + std::to_string (peakOut) + " above the bound " + std::to_string (bound);
        return {};
    }

    /** Largest overall gain the parameters of this block allow for the wet
        path (trims, drive, equaliser, make-up, output) plus the dry path. */
    static double gainBoundFor (const ProcessorHarness& harness)
    {
        const auto raw = [&] (const char* id) {
            const auto value = (double) harness.rawParameter (id);
            return std::isfinite (value) ? value : 0.0;
        };
        const auto decibels = [] (double db) { return std::pow (10.0, db / 20.0); };

        // A value that is not a number is replaced by the last good one, which
        // the sliding maximum still holds; the range's extreme covers it here.
        const auto drive = std::isfinite (harness.rawParameter ("driveKnob")) ? raw ("driveKnob") : 1.5;
        const auto inputTrim = decibels (std::isfinite (harness.rawParameter ("intrimKnob")) ? raw ("intrimKnob") : 12.0);
        const auto outputTrim = decibels (std::isfinite (harness.rawParameter ("outtrimKnob")) ? raw ("outtrimKnob") : 12.0);
        auto equaliser = 1.0;
        for (const auto* id : { "LFKnob", "MFKnob", "HFKnob" })
            equaliser *= decibels (std::isfinite (harness.rawParameter (id)) ? std::max (0.0, raw (id)) : 15.0);

        // Make-up: the largest Type compensation, the drive term, and the
        // measured offset at its bound of 30 dB; or, without AUTOGAIN, the
        // drive again and the output level's extra 0.5.
        const auto makeupOn = decibels (0.972616 - 20.0 * std::log10 (std::pow (std::max (0.05, drive), 0.9)) + 30.0);
        const auto makeupOff = std::max (0.05, drive);
        const auto makeup = std::max (makeupOn, makeupOff);
        const auto output = 2.0; // "Output" at most 1.5, plus 0.5 without AUTOGAIN

        const auto wet = inputTrim * std::max (drive, 1.0) * equaliser * makeup * output * outputTrim;
        const auto dry = outputTrim;
        return wet + dry;
    }

    static std::string firstBadSample (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (channel, i);
                if (! std::isfinite (x))
                    return "channel " + std::to_string (channel) + " sample " + std::to_string (i) + " is not finite";
                if (x != 0.0f && std::abs (x) < FLT_MIN)
                    return "channel " + std::to_string (channel) + " sample " + std::to_string (i) + " is subnormal";
            }
        }
        return {};
    }

    bool chance (double probability) { return uniform (0.0, 1.0) < probability; }
    double uniform (double lowest, double highest) { return std::uniform_real_distribution<double> (lowest, highest) (random); }
    float uniform (float lowest, float highest) { return std::uniform_real_distribution<float> (lowest, highest) (random); }
    std::size_t pick (std::size_t count) { return std::uniform_int_distribution<std::size_t> (0, count - 1) (random); }

    Random random;
    const double networkContribution;
    double sampleRate = 48000.0;
    int maximumBlockSize = 512;
    Layout layout = Layout::stereo;
    bool hostBypassed = false;
    long long phase = 0;
    long long now = 0;
    SlidingMaximum inputPeak, gainBound;
};
} // namespace

TEST (Soak, randomHostsParametersAndInputsNeverBreakTheOutput)
{
    const auto seed = (std::uint64_t) environmentNumber ("SCORVANE_SOAK_SEED", (double) defaultSeed);
    const auto seconds = environmentNumber ("SCORVANE_SOAK_SECONDS", defaultSeconds);
    std::cout << "[ SOAK     ] seed " << seed << " for " << seconds << " s; replay with SCORVANE_SOAK_SEED=" << seed << std::endl;

    Soak soak (seed);
    const auto start = std::chrono::steady_clock::now();
    int stretch = 0;
    for (; std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count() < seconds; ++stretch)
    {
        const auto failure = soak.runStretch (stretch);
        ASSERT_EQ (failure, "") << "seed " << seed << ", stretch " << stretch;
    }
    std::cout << "[ SOAK     ] " << stretch << " stretches" << std::endl;
}
