// Keeping runs apart (a lock on the folders): while a run holds a set of folders, no other run
// places files in them, and the signals that end a run wait, so that files placed together stay
// together.
#pragma once

#include <csignal>
#include <filesystem>
#include <vector>

// The signals that end a run, which a run that places files holds back.
inline constexpr int ending_signals[] = {SIGINT, SIGTERM,
#ifdef SIGHUP
                                         SIGHUP
#endif
};

// Locks each folder, in one order for every run, then holds the ending signals back; a signal
// while it waits for another run ends this one at once. Where a folder cannot be locked, runs
// are not kept apart there. Both are let go when it leaves its scope, however it leaves.
class RunLock {
public:
    explicit RunLock(std::vector<std::filesystem::path> folders);
    ~RunLock();
    RunLock(const RunLock&) = delete;
    RunLock& operator=(const RunLock&) = delete;

#ifndef _WIN32
private:
    std::vector<int> folders_;  // the locked folders' descriptors
    bool signals_blocked_ = false;
    sigset_t previous_signals_;
#endif
};
