// vortell: writes the bytes of a file as a C brace initializer on standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "run.h"

int main(int argc, char* argv[])
{
    const int status = run(argc, argv, stdout);
    // Everything is said on standard output, so its failure is the one thing reported on
    // standard error: a run whose output did not arrive must not look like a success.
    if (std::ferror(stdout) || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "vortell: could not write standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return status;
}
