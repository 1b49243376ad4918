// Work of many independent parts that waits on the system alone, such as a look at each of
// many files, done on every core.
#pragma once

#include <cstddef>
#include <functional>

// Calls job(i) once for each i below `count`, on as many threads as the machine has cores but
// no more than one for every `a_thread` parts (below that, starting a thread takes longer than
// the parts), and returns once every call has; the first exception a job throws stops the parts
// not yet begun and is thrown again here, after all have ended.
void on_every_core(std::size_t count, std::size_t a_thread,
                   const std::function<void(std::size_t)>& job);

// Parts of a few system calls each, a look at a file or the read of a small one: as many as
// are worth a thread.
inline constexpr std::size_t few_calls_a_thread = 256;
