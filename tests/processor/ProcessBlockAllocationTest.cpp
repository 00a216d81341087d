// The audio thread must never allocate. This file replaces the allocation
// functions of the whole test binary with counting ones that forward to the
// C library, and counts only on a thread that has switched counting on, so
// that the framework's and the test runner's own allocations do not count.
//
// Counted: every form of operator new, and (outside AddressSanitizer builds,
// whose runtime owns malloc) malloc, calloc and realloc, which the framework's
// buffers and arrays use directly.

#include "processor/PluginProcessor.h"
#include "tests/processor/ProcessBlockScript.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
    // The AddressSanitizer runtime supplies its own malloc, so the C-level counters are left out
    // and only operator new is counted.
    #define SCORVANE_COUNTS_C_ALLOCATIONS 0
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define SCORVANE_COUNTS_C_ALLOCATIONS 0
    #endif
#endif
#if ! defined(SCORVANE_COUNTS_C_ALLOCATIONS)
    #if defined(__GLIBC__)
        // The counting malloc forwards to glibc's __libc_ entry points, so only glibc builds count
        // C allocations.
        #define SCORVANE_COUNTS_C_ALLOCATIONS 1
    #else
        #define SCORVANE_COUNTS_C_ALLOCATIONS 0
    #endif
#endif

namespace
{
// A per-thread switch, so allocations made by other threads, such as the test runner's, never
// count, even while a count is open on this thread.
thread_local bool countingOnThisThread = false;
// Shared by all threads. Relaxed increments suffice because the counting thread reads it after its
// own work, and that thread's increments are ordered before its own load.
std::atomic<long> allocationCount { 0 };

// Called from every counting allocation function, so it must not allocate itself, or it would
// re-enter the replaced malloc.
void noteAllocation() noexcept
{
    if (countingOnThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

/** Counts the allocations made on this thread during its lifetime. */
class AllocationCount
{
public:
    // The start is read before counting is switched on, so stop returns what this thread allocated
    // between construction and stop.
    AllocationCount() noexcept
        : startCount (allocationCount.load())
    {
        countingOnThisThread = true;
    }

    // Switches counting off if the object leaves scope without stop, so an early exit never leaves
    // the thread counting.
    ~AllocationCount() { countingOnThisThread = false; }

    // Counting is switched off first, so the load and whatever the caller does with the result are
    // not counted.
    long stop() noexcept
    {
        countingOnThisThread = false;
        return allocationCount.load() - startCount;
    }

private:
    long startCount;
};
} // namespace

#if SCORVANE_COUNTS_C_ALLOCATIONS
// Defining malloc, calloc and realloc here replaces the C library's versions for the whole binary.
// The __libc_ functions are glibc's underlying allocator, so memory from either side can be freed
// by the other.
extern "C"
{
    void* __libc_malloc (std::size_t) noexcept;
    void* __libc_calloc (std::size_t, std::size_t) noexcept;
    void* __libc_realloc (void*, std::size_t) noexcept;
    void* __libc_memalign (std::size_t, std::size_t) noexcept;
    void __libc_free (void*) noexcept;

    // Same allocator underneath, so glibc's own free and the rest still match.
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size) noexcept
    {
        // A realloc to size 0 releases memory rather than allocating it, so it is not counted.
        if (size != 0)
            noteAllocation();
        return __libc_realloc (pointer, size);
    }
}

namespace
{
// operator new counts once itself, so it goes round the counting malloc.
void* uncountedAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
// memalign takes the alignment first and the size second, the reverse of this wrapper's order.
void* uncountedAllocateAligned (std::size_t size, std::size_t alignment) noexcept { return __libc_memalign (alignment, size); }
void uncountedFree (void* pointer) noexcept { __libc_free (pointer); }
} // namespace
#else
namespace
{
void* uncountedAllocate (std::size_t size) noexcept { return std::malloc (size); }

void* uncountedAllocateAligned (std::size_t size, std::size_t alignment) noexcept
{
    void* pointer = nullptr;
    // posix_memalign requires an alignment of at least sizeof (void*), hence the max. On failure
    // it returns nonzero, and this returns nullptr.
    return posix_memalign (&pointer, std::max (alignment, sizeof (void*)), size) == 0 ? pointer : nullptr;
}

void uncountedFree (void* pointer) noexcept { std::free (pointer); }
} // namespace
#endif

namespace
{
// The shared body of every operator new. It counts the call once, then allocates through the
// uncounted functions so the counting malloc does not count it a second time.
void* countedNew (std::size_t size, std::size_t alignment, bool throwsOnFailure)
{
    noteAllocation();
    // A request for 0 bytes must still return a distinct non-null pointer, so it is raised to 1
    // byte.
    if (size == 0)
        size = 1;

    // Each failure calls the installed new handler, which may free memory, and retries. With no
    // handler, the throwing forms throw bad_alloc and the nothrow forms return nullptr.
    for (;;)
    {
        // Requests aligned beyond the default, say 64 bytes when the default is 16, go to the
        // aligned allocator. The rest go to plain malloc, whose results already meet the default
        // alignment.
        auto* pointer = alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__ ? uncountedAllocateAligned (size, alignment)
                                                                     : uncountedAllocate (size);
        if (pointer != nullptr)
            return pointer;

        if (auto handler = std::get_new_handler())
            handler();
        else if (throwsOnFailure)
            throw std::bad_alloc();
        else
            return nullptr;
    }
}

constexpr std::size_t plain = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
} // namespace

void* operator new (std::size_t size) { return countedNew (size, plain, true); }
void* operator new[] (std::size_t size) { return countedNew (size, plain, true); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return countedNew (size, plain, false); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return countedNew (size, plain, false); }
void* operator new (std::size_t size, std::align_val_t alignment) { return countedNew (size, (std::size_t) alignment, true); }
void* operator new[] (std::size_t size, std::align_val_t alignment) { return countedNew (size, (std::size_t) alignment, true); }
void* operator new (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return countedNew (size, (std::size_t) alignment, false); }
void* operator new[] (std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept { return countedNew (size, (std::size_t) alignment, false); }

// Every delete form frees without counting. The sized and aligned forms ignore their extra
// arguments because both allocators release through the same free.
void operator delete (void* pointer) noexcept { uncountedFree (pointer); }
void operator delete[] (void* pointer) noexcept { uncountedFree (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { uncountedFree (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { uncountedFree (pointer); }
void operator delete (void* pointer, const std::nothrow_t&) noexcept { uncountedFree (pointer); }
void operator delete[] (void* pointer, const std::nothrow_t&) noexcept { uncountedFree (pointer); }
void operator delete (void* pointer, std::align_val_t) noexcept { uncountedFree (pointer); }
void operator delete[] (void* pointer, std::align_val_t) noexcept { uncountedFree (pointer); }
void operator delete (void* pointer, std::size_t, std::align_val_t) noexcept { uncountedFree (pointer); }
void operator delete[] (void* pointer, std::size_t, std::align_val_t) noexcept { uncountedFree (pointer); }
void operator delete (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { uncountedFree (pointer); }
void operator delete[] (void* pointer, std::align_val_t, const std::nothrow_t&) noexcept { uncountedFree (pointer); }

//==============================================================================
namespace
{
// Written to, so that the compiler cannot elide the counter's own test allocations.
const void* volatile escaped = nullptr;

// An empty fixture that lets TEST_P run over every script case.
class ProcessBlockAllocations : public testing::TestWithParam<processBlockScript::ScriptCase>
{
};
} // namespace

// Proves the counter sees each kind of allocation, so a zero in the tests below means nothing was
// allocated rather than nothing was seen.
TEST (AllocationCounter, countsTheAllocationsThatTheProcessBlockTestMustCatch)
{
    AllocationCount count;
    auto* single = new int (3);
    escaped = single;
    std::vector<float> grown (100);
    escaped = grown.data();
    juce::AudioBuffer<float> buffer (2, 512);
    escaped = buffer.getReadPointer (0);
    const auto made = count.stop();
    delete single;

    // One for the int, one for the vector's storage, and one for the buffer's storage only when
    // malloc is counted: 3 with glibc, 2 otherwise.
    const auto bufferStorage = SCORVANE_COUNTS_C_ALLOCATIONS ? 1 : 0; // the framework's buffers use malloc
    EXPECT_EQ (made, 2 + bufferStorage);
}

TEST_P (ProcessBlockAllocations, processBlockNeverAllocatesWhateverTheSettingsAndBlockSizes)
{
    const auto& c = GetParam();
    processBlockScript::ScriptRunner runner (c);

    for (const auto& step : processBlockScript::scriptFor (c.hostBlockSize))
    {
        // The parameter change is made before any count opens, so only processing is required not
        // to allocate.
        step.change (runner.harness);

        long allocations = 0;
        for (auto blockSize : step.blockSizes)
        {
            // nextBlock copies into the host buffer before the count opens, so that copy never
            // counts.
            auto block = runner.nextBlock (blockSize);
            AllocationCount count;
            runner.process (block);
            allocations += count.stop();
        }

        // One report per step, summed over the step's blocks, so a failure names the setting that
        // allocated.
        EXPECT_EQ (allocations, 0) << c.name << ": " << step.what;
    }
}

TEST (ProcessBlockBypassedAllocations, theHostsBypassNeverAllocatesGoingInOrOut)
{
    processBlockScript::ScriptRunner runner (processBlockScript::scriptCases[0]);

    // Into the bypass through its crossfade, bypassed throughout, and back.
    const std::vector<int> blockSizes { 64, 7, 200, 0, 64, 512, 512, 64 }; // 200 and 512: longer than prepared
    // The same block sizes run into the bypass and then back out, with the processor's state
    // carried from the first pass into the second.
    for (const auto bypassed : { true, false })
    {
        runner.harness.setHostBypass (bypassed);
        long allocations = 0;
        for (auto blockSize : blockSizes)
        {
            auto block = runner.nextBlock (blockSize);
            AllocationCount count;
            runner.harness.process (block);
            allocations += count.stop();
        }
        EXPECT_EQ (allocations, 0) << (bypassed ? "going into the bypass" : "coming out of it");
    }
}

// Cases are named by index, such as Case0, because their descriptive names contain spaces, which
// gtest does not accept in test names.
INSTANTIATE_TEST_SUITE_P (LayoutsAndRates, ProcessBlockAllocations, testing::ValuesIn (processBlockScript::scriptCases),
                          [] (const auto& testCase) { return "Case" + std::to_string (testCase.index); });
