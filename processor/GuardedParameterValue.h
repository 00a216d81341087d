#pragma once

#include <algorithm>
#include <atomic>
#include <cmath>

/** One parameter's raw value as the signal chain may use it. A host, or a
    saved state, can hand a parameter a value that is not a number, which the
    framework's range does not clamp; one such value would reach the networks'
    recurrent state and stay there. So a value that is not finite is never
    used: the last finite one stands (at first the default), and every value is
    held within the parameter's range. Read on the audio thread, once per block.
*/
struct GuardedParameterValue
{
    std::atomic<float>* raw = nullptr;
    float lowest = 0.0f;
    float highest = 0.0f;
    float lastFinite = 0.0f;

    float read() noexcept
    {
        const auto value = raw->load();
        if (std::isfinite (value))
            lastFinite = std::clamp (value, lowest, highest);
        return lastFinite;
    }
};
