// The audio thread must never allocate. This file replaces the allocation
// functions of the whole test binary with counting ones that forward to the
// C library, and counts only on a thread that has switched counting on, so
// that the framework's and the test runner's own allocations do not count.
//
// Counted: every form of operator new, and (outside AddressSanitizer builds,
// whose runtime owns malloc) malloc, calloc and realloc, which the framework's
// buffers and arrays use directly.

#include "processor/PluginProcessor.h"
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
    #define SCORVANE_COUNTS_C_ALLOCATIONS 0
#elif defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define SCORVANE_COUNTS_C_ALLOCATIONS 0
    #endif
#endif
#if ! defined(SCORVANE_COUNTS_C_ALLOCATIONS)
    #if defined(__GLIBC__)
        #define SCORVANE_COUNTS_C_ALLOCATIONS 1
    #else
        #define SCORVANE_COUNTS_C_ALLOCATIONS 0
    #endif
#endif

namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<long> allocationCount { 0 };

void noteAllocation() noexcept
{
    if (countingOnThisThread)
        allocationCount.fetch_add (1, std::memory_order_relaxed);
}

/** Counts the allocations made on this thread during its lifetime. */
class AllocationCount
{
public:
    AllocationCount() noexcept
        : startCount (allocationCount.load())
    {
        countingOnThisThread = true;
    }

    ~AllocationCount() { countingOnThisThread = false; }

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
        if (size != 0)
            noteAllocation();
        return __libc_realloc (pointer, size);
    }
}

namespace
{
// operator new counts once itself, so it goes round the counting malloc.
void* uncountedAllocate (std::size_t size) noexcept { return __libc_malloc (size); }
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
    return posix_memalign (&pointer, std::max (alignment, sizeof (void*)), size) == 0 ? pointer : nullptr;
}

void uncountedFree (void* pointer) noexcept { std::free (pointer); }
} // namespace
#endif

namespace
{
void* countedNew (std::size_t size, std::size_t alignment, bool throwsOnFailure)
{
    noteAllocation();
    if (size == 0)
        size = 1;

    for (;;)
    {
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
using Layout = ProcessorHarness::Layout;

// Written to, so that the compiler cannot elide the counter's own test allocations.
const void* volatile escaped = nullptr;

/** What changes before a run of blocks, and the host block sizes of the run. */
struct ScriptStep
{
    std::string what;
    std::function<void (const ProcessorHarness&)> change;
    std::vector<int> blockSizes;
};

std::vector<ScriptStep> scriptFor (int blockSize)
{
    const auto set = [] (const char* id, float value) {
        return [id, value] (const ProcessorHarness& harness) { harness.setParameter (id, value); };
    };
    const auto blocks = [blockSize] (int count) { return std::vector<int> ((size_t) count, blockSize); };
    const auto cycle = blocks (14); // a whole model-change cycle and more

    std::vector<ScriptStep> script;
    script.push_back ({ "the first blocks", [] (const ProcessorHarness&) {}, cycle });

    for (int type = 0; type < ParameterIDs::numTypes; ++type)
        script.push_back ({ std::string ("Type ") + char ('A' + type) + " alone",
                            [type] (const ProcessorHarness& harness) { harness.selectOnlyType (type); }, cycle });

    script.push_back ({ "a Type change in the middle of a cycle",
                        [] (const ProcessorHarness& harness) { harness.selectOnlyType (2); }, blocks (6) });
    script.push_back ({ "Types A, C and H on",
                        [] (const ProcessorHarness& harness) {
                            for (const auto* id : { "typeAbutton", "typeCbutton", "typeHbutton" })
                                harness.setParameter (id, 1.0f);
                        },
                        cycle });
    script.push_back ({ "every Type off",
                        [] (const ProcessorHarness& harness) {
                            for (const auto* id : ParameterIDs::types)
                                harness.setParameter (id, 0.0f);
                        },
                        cycle });
    script.push_back ({ "Type B back on", [] (const ProcessorHarness& harness) { harness.selectOnlyType (1); }, cycle });

    script.push_back ({ "soft clipper on", set ("smButton", 1.0f), blocks (4) });
    script.push_back ({ "Dust changed", set ("SdriveKnob", 12.0f), blocks (4) });
    script.push_back ({ "lo-fi on", set ("sm2Button", 1.0f), blocks (4) });
    script.push_back ({ "Lo-Fi amount changed", set ("reduxKnob", 0.9f), blocks (4) });
    script.push_back ({ "AUTOGAIN off", set ("AGButton", 0.0f), blocks (4) });
    script.push_back ({ "equaliser moved", [] (const ProcessorHarness& harness) {
                            harness.setParameter ("LFKnob", 9.0f);
                            harness.setParameter ("HFFreqKnob", 7000.0f);
                            harness.setParameter ("MFKnob", -4.0f);
                        },
                        blocks (4) });
    script.push_back ({ "trims, drive, output and dry mix moved", [] (const ProcessorHarness& harness) {
                            harness.setParameter ("intrimKnob", 6.0f);
                            harness.setParameter ("outtrimKnob", -3.0f);
                            harness.setParameter ("driveKnob", 1.2f);
                            harness.setParameter ("outPKnob", 0.4f);
                            harness.setParameter ("drymixKnob", 35.0f);
                        },
                        blocks (4) });
    script.push_back ({ "power off", set ("powerButton", 0.0f), blocks (4) });
    script.push_back ({ "a Type change while powered off", [] (const ProcessorHarness& harness) { harness.selectOnlyType (6); }, blocks (2) });
    script.push_back ({ "power on", set ("powerButton", 1.0f), cycle });
    script.push_back ({ "AUTOGAIN on", set ("AGButton", 1.0f), blocks (4) });
    script.push_back ({ "lo-fi off", set ("sm2Button", 0.0f), blocks (4) });
    script.push_back ({ "soft clipper off", set ("smButton", 0.0f), blocks (4) });
    script.push_back ({ "a block longer than prepared", [] (const ProcessorHarness&) {}, { 3 * blockSize + 5, blockSize } });
    script.push_back ({ "blocks of 0 samples", [] (const ProcessorHarness&) {}, { 0, blockSize, 0, 0, 1 } });
    // Long enough for the 200-block measurement window to close at least once.
    script.push_back ({ "a long stretch", [] (const ProcessorHarness&) {}, blocks (220) });
    return script;
}

struct AllocationCase
{
    const char* name;
    Layout layout;
    double sampleRate;
    int preparedBlockSize;
    int hostBlockSize;
};

class ProcessBlockAllocations : public testing::TestWithParam<AllocationCase>
{
};
} // namespace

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

    const auto bufferStorage = SCORVANE_COUNTS_C_ALLOCATIONS ? 1 : 0; // the framework's buffers use malloc
    EXPECT_EQ (made, 2 + bufferStorage);
}

TEST_P (ProcessBlockAllocations, processBlockNeverAllocatesWhateverTheSettingsAndBlockSizes)
{
    const auto& c = GetParam();
    ProcessorHarness harness (c.layout);
    for (int type = 0; type < ParameterIDs::numTypes; ++type)
        harness.loadNetwork (type, type % 2 == 0 ? "lstm_1in_model.json" : "lstm_2in_model.json");
    harness.prepare (c.sampleRate, c.preparedBlockSize);

    const auto source = signals::noise (harness.numChannels(), 8 * c.hostBlockSize, 0.7f);
    juce::AudioBuffer<float> hostBuffer (harness.numChannels(), 8 * c.hostBlockSize);
    juce::MidiBuffer midi;
    auto& processor = harness.processor();

    for (const auto& step : scriptFor (c.hostBlockSize))
    {
        step.change (harness);

        long allocations = 0;
        for (auto blockSize : step.blockSizes)
        {
            hostBuffer.makeCopyOf (source, true);
            juce::AudioBuffer<float> block (hostBuffer.getArrayOfWritePointers(), hostBuffer.getNumChannels(), 0, blockSize);

            AllocationCount count;
            processor.processBlock (block, midi);
            allocations += count.stop();
        }

        EXPECT_EQ (allocations, 0) << c.name << ": " << step.what;
    }
}

INSTANTIATE_TEST_SUITE_P (
    LayoutsAndRates,
    ProcessBlockAllocations,
    testing::Values (AllocationCase { "stereo at 48 kHz", Layout::stereo, 48000.0, 64, 64 },
                     AllocationCase { "mono at 44.1 kHz", Layout::mono, 44100.0, 64, 64 },
                     AllocationCase { "stereo at 96 kHz, no oversampling", Layout::stereo, 96000.0, 64, 64 },
                     AllocationCase { "stereo prepared for blocks of 0", Layout::stereo, 44100.0, 0, 16 }),
    [] (const auto& testCase) { return "Case" + std::to_string (testCase.index); });
