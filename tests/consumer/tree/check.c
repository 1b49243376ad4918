/*
 * Passes the manifest to check_table, which reports through bad, the program's exit status.
 */
#include "manifest.h"

int main(int argc, char **argv)
{
    int bad = 0;
    size_t count;
    if (argc != 2)
        return failed("usage", "tree_c MANIFEST");
    count = check_table(argv[1], &bad);
    if (!bad)
        printf("C: all %u files hold their bytes\n", (unsigned)count);
    return bad;
}
