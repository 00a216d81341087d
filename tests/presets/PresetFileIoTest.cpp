// A save that says it is done must survive a power cut: the new file's bytes
// reach the disk before the file takes the preset's name, and the folder's new
// entry reaches it before the save returns. A child process traps every sync
// the save asks for and notes what each one was for.

#include "presets/PresetFileIo.h"
#include "tests/TemporaryHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#if defined(__linux__) && (defined(__x86_64__) || defined(__aarch64__))
    #define SCORVANE_CAN_TRAP_SYNCS 1
    #include <linux/filter.h>
    #include <linux/seccomp.h>
    #include <signal.h>
    #include <sys/mman.h>
    #include <sys/prctl.h>
    #include <sys/stat.h>
    #include <sys/syscall.h>
    #include <sys/wait.h>
    #include <ucontext.h>
    #include <unistd.h>
#endif

namespace
{
#if SCORVANE_CAN_TRAP_SYNCS
/** One sync asked for: the path of what was synced, and whether the target
    had its new name by then. */
struct SyncRecord
{
    char path[4096];
    bool targetExisted;
};

/** Shared between the child that saves and this process. */
struct SyncLog
{
    std::atomic<int> count;
    SyncRecord records[8];
    char targetPath[4096];
    bool saved;
};

SyncLog* syncLog = nullptr;

/** Notes the sync and reports it done without making it (signal handler:
    system calls only). */
void noteSync (int, siginfo_t*, void* context)
{
    auto& registers = static_cast<ucontext_t*> (context)->uc_mcontext;
   #if defined(__x86_64__)
    const auto descriptor = (int) registers.gregs[REG_RDI];
    registers.gregs[REG_RAX] = 0;
   #else
    const auto descriptor = (int) registers.regs[0];
    registers.regs[0] = 0;
   #endif

    const int index = syncLog->count.fetch_add (1);
    if (index >= 8)
        return;

    char link[32] = "/proc/self/fd/";
    char digits[12];
    int length = 0;
    for (auto value = (unsigned) descriptor; length == 0 || value != 0; value /= 10)
        digits[length++] = (char) ('0' + value % 10);
    auto* end = link + std::strlen (link);
    while (length > 0)
        *end++ = digits[--length];
    *end = 0;

    auto& record = syncLog->records[index];
    const auto pathLength = ::readlink (link, record.path, sizeof (record.path) - 1);
    record.path[pathLength > 0 ? pathLength : 0] = 0;
    struct stat ignored;
    record.targetExisted = ::stat (syncLog->targetPath, &ignored) == 0;
}

/** Saves `block` as `target` in a child process whose fsync and fdatasync
    calls are trapped and noted. */
void saveNotingSyncs (const juce::File& target, const juce::MemoryBlock& block)
{
    std::strncpy (syncLog->targetPath, target.getFullPathName().toRawUTF8(), sizeof (syncLog->targetPath) - 1);

    const auto child = fork();
    ASSERT_GE (child, 0);
    if (child == 0)
    {
        struct sigaction onSync {};
        onSync.sa_flags = SA_SIGINFO;
        onSync.sa_sigaction = noteSync;
        sigaction (SIGSYS, &onSync, nullptr);

        sock_filter trapSyncs[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_fsync, 2, 0),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_fdatasync, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        };
        const sock_fprog program { (unsigned short) (sizeof (trapSyncs) / sizeof (trapSyncs[0])), trapSyncs };
        if (prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            _exit (2);

        syncLog->saved = PresetFileIo::writeReplacing (target, block);
        _exit (0);
    }

    int status = 0;
    waitpid (child, &status, 0);
    ASSERT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0) << "status " << status;
}
#endif
} // namespace

TEST (PresetFileWriting, theNewFileReachesTheDiskBeforeItsNameAndTheFolderBeforeTheSaveReturns)
{
#if SCORVANE_CAN_TRAP_SYNCS
    const TemporaryHome home;
    const auto folder = home.getFolder().getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("Kept Safe.rcp");
    juce::MemoryBlock block (1000);
    block.fillWith ('s');

    void* shared = mmap (nullptr, sizeof (SyncLog), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE (shared, MAP_FAILED);
    syncLog = new (shared) SyncLog {};

    saveNotingSyncs (target, block);

    ASSERT_TRUE (syncLog->saved);
    juce::MemoryBlock written;
    target.loadFileAsData (written);
    EXPECT_EQ (written, block);

    int newFileSynced = -1, folderSynced = -1;
    for (int i = 0; i < std::min (syncLog->count.load(), 8); ++i)
    {
        const auto& record = syncLog->records[i];
        const auto path = juce::String::fromUTF8 (record.path);
        if (path.startsWith (folder.getFullPathName() + "/.scorvane-") && ! record.targetExisted && newFileSynced < 0)
            newFileSynced = i;
        if (path == folder.getFullPathName() && record.targetExisted)
            folderSynced = i;
    }
    EXPECT_GE (newFileSynced, 0) << "the new file's bytes are synced before it takes the name";
    EXPECT_GT (folderSynced, newFileSynced) << "the folder is synced after the rename";

    munmap (shared, sizeof (SyncLog));
#else
    GTEST_SKIP() << "syncs can be trapped on Linux x86-64 and ARM64 only";
#endif
}
