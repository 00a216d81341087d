#pragma once

#include "neural/LstmKernel.h"

#include <string>

// Names shared by the network benchmarks and their summary.

/** Samples per benchmark iteration: one block, as the processor runs it. */
constexpr int networkBlockSize = 256;

constexpr scorvane::LstmKernelPath networkKernelPaths[] = {
    scorvane::LstmKernelPath::avx512, scorvane::LstmKernelPath::avx2,
    scorvane::LstmKernelPath::sse2, scorvane::LstmKernelPath::portable
};

inline const std::string eigenName = "eigen_avx2";
inline const std::string loadDocumentName = "LoadDocument";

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
