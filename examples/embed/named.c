/* The array by the name that vortell_add_initializer was given, from C. */
#include "compare.h"
#include "greeting.h"

int check_part(const char *path); /* part.cpp */

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    return holds_file_bytes(argv[1], 0, 1, greeting, greeting_size) && check_part(argv[1]) ? 0 : 1;
}
