#pragma once

// What the fuzz targets share: one session made before the first input, and
// a way to stop on a finding. Fuzzing code only.

#include <cstdio>
#include <cstdlib>

/** Stops the run with a message; libFuzzer keeps the input that led here. */
[[noreturn]] inline void failFuzzing (const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    std::abort();
}

/** The one Session of this run, made at the first call (from
    LLVMFuzzerInitialize) and kept until the process exits, as a host keeps
    its instance. */
template <typename Session>
Session& fuzzingSession()
{
    static Session session;
    return session;
}
