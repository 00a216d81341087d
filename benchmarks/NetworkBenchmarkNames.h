#pragma once

#include "neural/LstmKernel.h"

#include <algorithm>
#include <string>
#include <vector>

// Names shared by the benchmarks and their summary.

/** Samples per benchmark iteration: one block, as the processor runs it. */
constexpr int networkBlockSize = 256;

constexpr scorvane::LstmKernelPath networkKernelPaths[] = {
    scorvane::LstmKernelPath::avx512, scorvane::LstmKernelPath::avx2,
    scorvane::LstmKernelPath::sse2, scorvane::LstmKernelPath::portable
};

inline const std::string eigenName = "eigen_avx2";
inline const std::string loadDocumentName = "LoadDocument";

// The whole chain as the summary compares it: 48 kHz stereo, block 512.
constexpr int chainBlockSize = 512;
constexpr double chainSampleRate = 48000.0;
inline const std::string chainBenchmarkName = "processBlockRealTimeFactor/48000";
inline const std::string chainWithoutNetworksBenchmarkName = "processBlockWithoutNetworks/48000";

inline std::string kernelPathName (scorvane::LstmKernelPath path)
{
    switch (path)
    {
        case scorvane::LstmKernelPath::portable: return "portable";
        case scorvane::LstmKernelPath::sse2: return "sse2";
        case scorvane::LstmKernelPath::avx2: return "avx2";
        case scorvane::LstmKernelPath::avx512: return "avx512";
    }
    return "unknown";
}

inline scorvane::LstmKernelPath fastestKernelPath() { return scorvane::LstmKernel::fastest().path; }

inline std::string networkStepName (const std::string& variant) { return "NetworkStep/" + variant; }
inline std::string stereoStepName (const std::string& variant) { return "StereoStep/" + variant; }
inline std::string pairedStereoStepName (const std::string& variant) { return "PairedStereoStep/" + variant; }

/** The statistic the summary reads: on a shared machine the fastest
    repetition is the one least disturbed. */
inline double fastestRepetition (const std::vector<double>& times)
{
    return *std::min_element (times.begin(), times.end());
}
