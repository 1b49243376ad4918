/* Checks that data.bin in the table holds the bytes of the file named: cached FILE. */
#include <stdio.h>
#include <string.h>

#include "assets.h"

int main(int argc, char** argv)
{
    const struct vortell_file* entry = assets_find("data.bin");
    unsigned char bytes[4096];
    FILE* in = argc == 2 ? fopen(argv[1], "rb") : NULL;
    size_t got = in ? fread(bytes, 1, sizeof bytes, in) : 0;
    if (in)
        fclose(in);
    if (entry && entry->size == got && memcmp(entry->data, bytes, got) == 0)
        return 0;
    fprintf(stderr, "the program's bytes are not those of %s\n", argc == 2 ? argv[1] : "?");
    return 1;
}
