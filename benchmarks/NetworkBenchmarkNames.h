#pragma once

#include "neural/LstmKernel.h"

#include <string>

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
