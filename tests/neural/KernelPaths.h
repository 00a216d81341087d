#pragma once

#include "neural/LstmKernel.h"

#include <gtest/gtest.h>

#include <string>

// Every instruction-set path of the network kernel, for tests that run on each.
namespace kernelPaths
{
inline auto all()
{
    using scorvane::LstmKernelPath;
    return testing::Values (LstmKernelPath::portable, LstmKernelPath::sse2, LstmKernelPath::avx2, LstmKernelPath::avx512);
}

inline std::string name (const testing::TestParamInfo<scorvane::LstmKernelPath>& info)
{
    using scorvane::LstmKernelPath;
    switch (info.param)
    {
        case LstmKernelPath::portable: return "portable";
        case LstmKernelPath::sse2: return "sse2";
        case LstmKernelPath::avx2: return "avx2";
        case LstmKernelPath::avx512: return "avx512";
    }
    return "unknown";
}
} // namespace kernelPaths
