#include "CoreClock.h"

#include <algorithm>
#include <chrono>
#include <fstream>

double CoreClock::measureHz()
{
#if defined(__x86_64__)
    constexpr int loops = 2000;
    constexpr int addsPerLoop = 100;
    double best = 0.0;

    for (int run = 0; run < 2000; ++run)
    {
        long counter = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < loops; ++i)
            asm volatile (".rept 100\n\tadd $1, %0\n\t.endr" : "+r"(counter));
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::max (best, loops * addsPerLoop / elapsed.count());
    }
    return best;
#else
    return 0.0;
#endif
}

std::string CoreClock::cpuModel()
{
    std::ifstream cpuinfo ("/proc/cpuinfo");
    std::string line;
    while (std::getline (cpuinfo, line))
        if (line.rfind ("model name", 0) == 0)
            return line.substr (line.find (':') + 2);
    return "unknown";
}
