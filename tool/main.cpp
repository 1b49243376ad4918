// vortell: writes the bytes of a file as a C brace initializer on standard output.
#include <cstdio>

#include "report.h"
#include "run.h"

int main(int argc, char* argv[])
{
    // Everything is said on standard output, so its failure is the one thing reported on
    // standard error.
    return close_standard_output("vortell", run(argc, argv, stdout));
}
