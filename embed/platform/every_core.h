// Work of many independent parts that waits on the system alone, such as a look at each of
// many files, done on every core.
#pragma once

#include <cstddef>
#include <functional>

// Calls job(i) once for each i below `count`, on as many threads as the machine has cores, and
// returns once every call has; a job's exception is thrown again here, after all have ended.
void on_every_core(std::size_t count, const std::function<void(std::size_t)>& job);
