/*
 * Holds an exclusive flock on each folder it can open and lock, and blocks the ending signals,
 * from construction to destruction. Folders are opened, sorted by device and inode and locked in
 * that order, so that two runs cannot each wait for the other. On Windows it does nothing.
 */
#include "commit/run_lock.h"

#include <algorithm>
#include <utility>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#ifdef _WIN32
RunLock::RunLock(std::vector<fs::path>) {}

RunLock::~RunLock() {}

#else
RunLock::RunLock(std::vector<fs::path> folders)
{
    // Each folder once, however it is spelled (a second lock of it would wait for the first),
    // and in the order of the folders themselves, which every run sees alike.
    struct Folder {
        dev_t device;
        ino_t node;
        int descriptor;
    };
    std::vector<Folder> opened;
    for (const fs::path& folder : folders) {
        // Without O_CLOEXEC, a program started meanwhile would inherit the descriptor and could
        // keep the lock held.
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info;
        if (descriptor >= 0 && ::fstat(descriptor, &info) == 0)
            opened.push_back(
                {.device = info.st_dev, .node = info.st_ino, .descriptor = descriptor});
        else if (descriptor >= 0)
            ::close(descriptor);
    }
    const auto key = [](const Folder& f) { return std::pair(f.device, f.node); };
    std::sort(opened.begin(), opened.end(),
              [&](const Folder& a, const Folder& b) { return key(a) < key(b); });
    for (std::size_t i = 0; i < opened.size(); ++i) {
        // Sorting puts duplicates side by side: of (1,5), (1,5), (1,9) the second is closed
        // unlocked.
        const bool again = i > 0 && key(opened[i - 1]) == key(opened[i]);
        if (!again && ::flock(opened[i].descriptor, LOCK_EX) == 0)
            folders_.push_back(opened[i].descriptor);
        else
            ::close(opened[i].descriptor);
    }
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : ending_signals)
        sigaddset(&ending, signal);
    // Blocked only after the locks, so that a signal can still end a long wait.
    signals_blocked_ = sigprocmask(SIG_BLOCK, &ending, &previous_signals_) == 0;
}

RunLock::~RunLock()
{
    // Unlocks first, as a pending signal may end the process once the mask is restored.
    for (const int descriptor : folders_)
        ::close(descriptor);  // and with it the lock
    if (signals_blocked_)
        sigprocmask(SIG_SETMASK, &previous_signals_, nullptr);
}
#endif
