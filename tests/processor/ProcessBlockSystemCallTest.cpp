// The audio thread must never call the system: no file, log, sleep, thread
// wake-up or contended lock. Each step of the script runs its blocks once in a
// child process that a seccomp filter stops at its first system call, and once
// more in this process to carry the processor's state on to the next step.

#include "tests/processor/ProcessBlockScript.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__linux__)
    #include <linux/filter.h>
    #include <linux/seccomp.h>
    #include <signal.h>
    #include <sys/mman.h>
    #include <sys/prctl.h>
    #include <sys/syscall.h>
    #include <sys/wait.h>
    #include <unistd.h>
#endif

namespace
{
#if defined(__linux__)
std::atomic<long>* firstCallReport = nullptr;

/** Runs body in a child process in which every system call except leaving
    the process is refused; returns the number of the first system call
    body made, or -1 when it made none. */
long firstSystemCallIn (const std::function<void()>& body)
{
    void* shared = mmap (nullptr, sizeof (std::atomic<long>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED)
        throw std::runtime_error ("no shared memory for the child's report");
    auto* report = new (shared) std::atomic<long> (-1);

    const auto child = fork();
    if (child < 0)
        throw std::runtime_error ("fork failed");

    if (child == 0)
    {
        firstCallReport = report;
        struct sigaction onRefusedCall {};
        onRefusedCall.sa_flags = SA_SIGINFO;
        onRefusedCall.sa_sigaction = [] (int, siginfo_t* info, void*) {
            firstCallReport->store (info->si_syscall);
            syscall (SYS_exit_group, 1);
        };
        sigaction (SIGSYS, &onRefusedCall, nullptr);

        sock_filter onlyExit[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_exit_group, 0, 1),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        };
        const sock_fprog program { (unsigned short) (sizeof (onlyExit) / sizeof (onlyExit[0])), onlyExit };
        if (prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            syscall (SYS_exit_group, 2);

        body();
        syscall (SYS_exit_group, 0);
    }

    int status = 0;
    waitpid (child, &status, 0);
    const auto firstCall = report->load();
    munmap (shared, sizeof (std::atomic<long>));

    if (! WIFEXITED (status) || (WEXITSTATUS (status) != 0 && firstCall < 0))
        throw std::runtime_error ("the child process failed: status " + std::to_string (status));
    return firstCall;
}

class ProcessBlockSystemCalls : public testing::TestWithParam<processBlockScript::ScriptCase>
{
};
#endif
} // namespace

#if defined(__linux__)
TEST (SystemCallSandbox, catchesTheSystemCallsThatTheProcessBlockTestMustCatch)
{
    EXPECT_EQ (firstSystemCallIn ([] {}), -1);
    EXPECT_EQ (firstSystemCallIn ([] { (void) getppid(); }), SYS_getppid);
    EXPECT_EQ (firstSystemCallIn ([] { juce::Thread::sleep (1); }), SYS_clock_nanosleep);
}

TEST_P (ProcessBlockSystemCalls, processBlockNeverCallsTheSystemWhateverTheSettingsAndBlockSizes)
{
    const auto& c = GetParam();
    processBlockScript::ScriptRunner runner (c);

    const auto runBlocks = [&runner] (const std::vector<int>& blockSizes) {
        for (auto blockSize : blockSizes)
        {
            auto block = runner.nextBlock (blockSize);
            runner.process (block);
        }
    };

    for (const auto& step : processBlockScript::scriptFor (c.hostBlockSize))
    {
        step.change (runner.harness);
        EXPECT_EQ (firstSystemCallIn ([&] { runBlocks (step.blockSizes); }), -1) << c.name << ": " << step.what;
        runBlocks (step.blockSizes);
    }
}

INSTANTIATE_TEST_SUITE_P (LayoutsAndRates, ProcessBlockSystemCalls, testing::ValuesIn (processBlockScript::scriptCases),
                          [] (const auto& testCase) { return "Case" + std::to_string (testCase.index); });
#endif
