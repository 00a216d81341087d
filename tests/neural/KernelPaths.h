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

/** A test run once per path; skipped where this build or CPU lacks the path. */
class PerPathTest : public testing::TestWithParam<scorvane::LstmKernelPath>
{
protected:
    void SetUp() override
    {
        kernel = scorvane::LstmKernel::forPath (GetParam());
        if (kernel == nullptr)
            GTEST_SKIP() << "this build or CPU has no such path";
    }

    const scorvane::LstmKernel* kernel = nullptr;
};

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
