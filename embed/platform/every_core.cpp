#include "platform/every_core.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

namespace {

// The cores this run may use: on Linux those its affinity leaves it (taskset, a container's
// cpuset), which hardware_concurrency, the machine's count, does not see.
std::size_t cores_at_hand()
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
    return std::max(1U, std::thread::hardware_concurrency());
}

}  // namespace

void on_every_core(std::size_t count, std::size_t a_thread,
                   const std::function<void(std::size_t)>& job)
{
    const std::size_t threads =
        std::min<std::size_t>((count + a_thread - 1) / a_thread, cores_at_hand());
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failing;
    const auto work = [&] {
        for (std::size_t i; (i = next++) < count;) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failing);
                if (!failure)
                    failure = std::current_exception();
                next = count;
            }
        }
    };
    // A thread the system cannot start leaves its parts to the others.
    std::vector<std::thread> others;
    try {
        for (std::size_t t = 1; t < threads; ++t)
            others.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (std::thread& thread : others)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}
