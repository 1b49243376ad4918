/*
 * Prints both views by explicit length, since a string_view need not end in a zero, and checks the
 * stream's error flag as well as fclose, whose result may not show an earlier failed write.
 */
#include "report.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

void report(std::string_view program, std::string_view line)
{
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
                 static_cast<int>(line.size()), line.data());
}

int close_standard_output(std::string_view program, int status)
{
    if (std::ferror(stdout) || std::fclose(stdout) != 0) {
        const int error = errno;
        report(program, std::string("could not write standard output: ") + std::strerror(error));
        return 1;
    }
    return status;
}
