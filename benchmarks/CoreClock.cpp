/*
 * Estimates the busy core clock from timed chains of dependent instructions, using bestRate so
 * that the least-disturbed run counts. The multiply chain's rate times its 3-cycle latency gives
 * hz. The multiply-add chain's rate, set against that clock, gives its latency, and isConfirmed
 * checks that this is close to a whole number. The two static readers take their figures from
 * /proc/cpuinfo instead.
 */
#include "CoreClock.h"

#include "BestRate.h"

#include <cmath>
#include <fstream>

namespace
{
constexpr double integerMultiplyLatencyCycles = 3.0;
// 1000 loop passes of 100 instructions each.
constexpr int instructionsPerRun = 1000 * 100;

std::string cpuinfoField (const char* name)
{
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;
    while (std::getline (cpuinfo, line))
        if (line.rfind (name, 0) == 0)
            return line.substr (line.find (':') + 2);
    return {};
}
} // namespace

CoreClock CoreClock::measure()
{
    CoreClock clock;
#if defined(__x86_64__)
    const auto multipliesPerSecond = bestRate (instructionsPerRun, []
    {
        long x = 3;
        for (int i = 0; i < 1000; ++i)
            asm volatile (".rept 100\n\timul %0, %0\n\t.endr" : "+r"(x));
    });

    // Plain SSE operands, so that this runs on every x86-64 core with FMA.
    const auto multiplyAddsPerSecond = __builtin_cpu_supports ("fma") ? bestRate (instructionsPerRun, []
    {
        float x = 1.0f, one = 1.0f, zero = 0.0f;
        for (int i = 0; i < 1000; ++i)
            asm volatile (".rept 100\n\tvfmadd231ss %1, %2, %0\n\t.endr" : "+x"(x) : "x"(one), "x"(zero));
    }) : 0.0;

    // For example, 1.2e9 multiplies per second at 3 cycles each gives 3.6 GHz.
    clock.hz = multipliesPerSecond * integerMultiplyLatencyCycles;
    // At 3.6 GHz, 0.9e9 multiply-adds per second means a latency of 4 cycles.
    clock.multiplyAddLatencyCycles = multiplyAddsPerSecond > 0.0 ? clock.hz / multiplyAddsPerSecond : 0.0;
#endif
    return clock;
}

bool CoreClock::isConfirmed() const noexcept
{
    const auto nearestWhole = std::round (multiplyAddLatencyCycles);
    // A latency of 4.03 rounds to 4 and lies within 0.2 of it, so it passes. An unmeasured 0 fails
    // the 3-cycle minimum.
    return nearestWhole >= 3.0 && std::abs (multiplyAddLatencyCycles - nearestWhole) <= 0.05 * nearestWhole;
}

std::string CoreClock::cpuModel()
{
    const auto model = cpuinfoField ("model name");
    return model.empty() ? "unknown" : model;
}

double CoreClock::reportedHz()
{
    const auto megahertz = cpuinfoField ("cpu MHz");
    return megahertz.empty() ? 0.0 : std::stod (megahertz) * 1.0e6;
}
