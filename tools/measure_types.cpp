// Measures the eight Type networks as the plug-in runs them (RT_LSTM, not the
// training framework): error-to-signal ratio against the reference stages on
// held-out audio, small-signal gain and harmonic distortion at 1 kHz.
//
// Usage: scorvane_measure_types [models_dir] [test_audio_dir]
// The test audio comes from tools/training/write_test_audio.py.

#include "neural/RTNeuralLSTM.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
// At 96 kHz a 1 kHz sine has 96 samples per period, so the 9600 samples analysed in harmonics are
// exactly 100 periods.
constexpr double sampleRate = 96000.0;
// Each test level whose error-to-signal ratio is above this counts as one shortfall.
constexpr double esrGoal = 0.01;
constexpr float smallSignalPeak = 0.001f;
// The header shows each peak cut to four characters: std::to_string gives "0.050000", "0.500000"
// and "3.000000", which become 0.05, 0.50 and 3.00.
const std::vector<float> thdPeaks { 0.05f, 0.5f, 3.0f };
// Make-up compensation of each Type; the small-signal gain should cancel it.
const double compensationDb[8] { 0.972616, -9.06994, -5.01564, -5.54972, -3.60681, -0.87384, -0.787531, -5.5622 };

// Reads raw 32-bit floats in the machine's byte order. Opening at the end lets tellg give the
// size: 4002 bytes make 1000 samples, and the last two bytes are dropped. A file that can't be
// opened gives an empty vector.
std::vector<float> readFloats (const std::string& path)
{
    std::ifstream file (path, std::ios::binary | std::ios::ate);
    if (! file)
        return {};
    std::vector<float> samples (static_cast<size_t> (file.tellg()) / sizeof (float));
    file.seekg (0);
    file.read (reinterpret_cast<char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (float)));
    return samples;
}

// Empty lines are skipped. A missing file gives an empty list, which main reports as missing test
// audio.
std::vector<std::string> readLines (const std::string& path)
{
    std::ifstream file (path);
    std::vector<std::string> lines;
    for (std::string line; std::getline (file, line);)
        if (! line.empty())
            lines.push_back (line);
    return lines;
}

// Returns null only when the file can't be read.
std::unique_ptr<RT_LSTM> loadNetwork (const std::string& path)
{
    juce::MemoryBlock document;
    if (! juce::File (path).loadFileAsData (document))
        return nullptr;
    auto network = std::make_unique<RT_LSTM>();
    network->load_json (document);
    return network;
}

std::vector<float> runFromRest (RT_LSTM& network, const std::vector<float>& input)
{
    std::vector<float> output (input.size());
    // One network is reused across levels and harmonic runs, so it is reset to make each
    // measurement start from rest.
    network.reset();
    network.process (input.data(), output.data(), static_cast<int> (input.size()));
    return output;
}

// The sum of squared error divided by the energy of the target. The loop runs over the target's
// length, so output must be at least that long. An output equal to 0.9 times the target gives
// 0.01, exactly the goal.
double errorToSignal (const std::vector<float>& output, const std::vector<float>& target)
{
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < target.size(); ++i)
    {
        error += (static_cast<double> (output[i]) - target[i]) * (static_cast<double> (output[i]) - target[i]);
        energy += static_cast<double> (target[i]) * target[i];
    }
    return error / energy;
}

/** Harmonic amplitudes 1..count of a 1 kHz sine's response, taken over whole
    periods after the network has settled (96 samples per period at 96 kHz). */
std::vector<double> harmonics (RT_LSTM& network, float peak, int count)
{
    // The first 48000 samples (half a second) are discarded while the network settles. The last
    // 9600 samples (a tenth of a second) are analysed.
    const int settle = 48000, analysed = 9600;
    std::vector<float> input (settle + analysed);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = peak * static_cast<float> (std::sin (2.0 * M_PI * 1000.0 * static_cast<double> (i) / sampleRate));
    const auto output = runFromRest (network, input);

    std::vector<double> amplitudes;
    for (int h = 1; h <= count; ++h)
    {
        double re = 0.0, im = 0.0;
        for (int i = 0; i < analysed; ++i)
        {
            const auto phase = 2.0 * M_PI * 1000.0 * h * i / sampleRate;
            re += output[static_cast<size_t> (settle + i)] * std::cos (phase);
            im += output[static_cast<size_t> (settle + i)] * std::sin (phase);
        }
        // Correlating with the cosine and sine of harmonic h over whole periods, then scaling by
        // 2/N, gives a peak amplitude. A sine of peak A gives im near A·N/2, and so A.
        amplitudes.push_back (2.0 * std::hypot (re, im) / analysed);
    }
    return amplitudes;
}

double totalHarmonicDistortionPercent (const std::vector<double>& amplitudes)
{
    double sum = 0.0;
    for (size_t h = 1; h < amplitudes.size(); ++h)
        sum += amplitudes[h] * amplitudes[h];
    // Index 0 is the fundamental; the rest are harmonics 2 and up. A fundamental of 1.0 with a
    // third harmonic of 0.1 gives 10%.
    return 100.0 * std::sqrt (sum) / amplitudes[0];
}
} // namespace

int main (int argc, char** argv)
{
    const std::string modelsDir = argc > 1 ? argv[1] : SCORVANE_SOURCE_DIR "/resources/models";
    const std::string testDir = argc > 2 ? argv[2] : SCORVANE_SOURCE_DIR "/tools/training/work/test";
    // Each line names a test level and picks the files input_<level>.f32 and type_x_<level>.f32.
    const auto levels = readLines (testDir + "/levels.txt");
    if (levels.empty())
    {
        std::fprintf (stderr, "no test audio in %s (run tools/training/write_test_audio.py)\n", testDir.c_str());
        return 1;
    }

    std::string header = "| Type |", rule = "|---|";
    for (const auto& level : levels)
    {
        header += " ESR @ peak " + level + " |";
        rule += "---|";
    }
    header += " small-signal gain (dB) | gain + compensation (dB) |";
    rule += "---|---|";
    for (auto peak : thdPeaks)
    {
        header += " THD @ " + std::to_string (peak).substr (0, 4) + " (%) |";
        rule += "---|";
    }
    std::printf ("%s\n%s\n", header.c_str(), rule.c_str());

    // Counts missing models and ESR results over the goal, and is printed at the end. The exit
    // code stays 0 either way.
    int shortfalls = 0;
    for (int type = 0; type < 8; ++type)
    {
        const char letter = static_cast<char> ('a' + type);
        const auto network = loadNetwork (modelsDir + "/type_" + letter + ".json");
        if (network == nullptr)
        {
            std::printf ("| %c | no model document |\n", std::toupper (letter));
            ++shortfalls;
            continue;
        }

        std::string row = std::string ("| ") + static_cast<char> (std::toupper (letter)) + " |";
        for (const auto& level : levels)
        {
            const auto input = readFloats (testDir + "/input_" + level + ".f32");
            const auto target = readFloats (testDir + "/type_" + letter + "_" + level + ".f32");
            const auto esr = errorToSignal (runFromRest (*network, input), target);
            shortfalls += esr > esrGoal ? 1 : 0;
            char cell[64];
            std::snprintf (cell, sizeof (cell), " %.4f%s |", esr, esr > esrGoal ? " (over)" : "");
            row += cell;
        }

        // The fundamental's amplitude divided by the input peak, in dB: 0.01 out of 0.001 in gives
        // +20 dB. The next column adds the Type's compensation, and a value near zero means the
        // two cancel.
        const auto gainDb = 20.0 * std::log10 (harmonics (*network, smallSignalPeak, 1)[0] / smallSignalPeak);
        char cell[96];
        std::snprintf (cell, sizeof (cell), " %+.2f | %+.2f |", gainDb, gainDb + compensationDb[type]);
        row += cell;
        for (auto peak : thdPeaks)
        {
            // Twenty harmonics of 1 kHz reach 20 kHz, which is below the 48 kHz Nyquist limit at
            // this rate.
            std::snprintf (cell, sizeof (cell), " %.2f |", totalHarmonicDistortionPercent (harmonics (*network, peak, 20)));
            row += cell;
        }
        std::printf ("%s\n", row.c_str());
    }

    std::printf ("\nESR goal %.3f; results over the goal: %d\n", esrGoal, shortfalls);
    return 0;
}
