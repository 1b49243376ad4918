/*
 * Keeps other runs that lock the same folders waiting, and ending signals blocked, from hold_still
 * until let_go. A folder that cannot be opened or locked is left out without a word. On Windows
 * both do nothing.
 */
#include "hold.h"

#include <algorithm>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

#ifdef _WIN32
Hold hold_still(std::vector<fs::path>)
{
    return {};
}

void let_go(Hold&) {}
#else
Hold hold_still(std::vector<fs::path> folders)
{
    Hold hold;
    // One sorted order keeps two runs from each waiting for the other's folder; a repeated path
    // would wait for its own lock.
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const fs::path& folder : folders) {
        const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor >= 0 && ::flock(descriptor, LOCK_EX) == 0)
            hold.folders.push_back(descriptor);
        else if (descriptor >= 0)
            ::close(descriptor);
    }
    // Blocked only now, so a run still waiting for a lock can be ended.
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : ending_signals)
        sigaddset(&ending, signal);
    hold.signals_blocked = sigprocmask(SIG_BLOCK, &ending, &hold.previous_signals) == 0;
    return hold;
}

void let_go(Hold& hold)
{
    for (const int descriptor : hold.folders)
        ::close(descriptor);  // and with it the lock
    hold.folders.clear();
    if (hold.signals_blocked)
        sigprocmask(SIG_SETMASK, &hold.previous_signals, nullptr);
    hold.signals_blocked = false;
}
#endif
