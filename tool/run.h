// One run of the tool: the whole of its control flow, apart from the process around it.
#pragma once

#include <cstdio>

// Runs the tool on its command line and writes everything it has to say, the initializer or a
// message, to `out`. Returns the exit status: 0 when the initializer was written, 1 otherwise.
// Whether `out` itself could be written is the caller's to check.
int run(int argc, const char* const argv[], std::FILE* out);
