// Keeping runs apart: while a run holds a set of folders, no other run places files in them,
// and the signals that end a run wait, so that files placed together stay together.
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

struct Hold {
    std::vector<int> folders;  // the locked folders' descriptors
    bool signals_blocked = false;
#ifndef _WIN32
    sigset_t previous_signals;
#endif
};

// Locks each folder, in one order for every run, then holds the ending signals back; a signal
// while it waits for another run ends this one at once. Where a folder cannot be locked, runs
// are not kept apart there.
Hold hold_still(std::vector<std::filesystem::path> folders);
void let_go(Hold& hold);
