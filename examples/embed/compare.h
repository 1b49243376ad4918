/* Reading the embedded file back, to compare it with what a program holds. */
#ifndef COMPARE_H
#define COMPARE_H

#include <stdio.h>
#include <string.h>

/* Whether `data` holds exactly bytes [from, from + size) of the file at `path`, and, when
   `whole` is set, nothing else of it. */
static int holds_file_bytes(const char *path, size_t from, int whole,
                            const unsigned char *data, size_t size)
{
    static unsigned char file[65536];
    size_t length;
    FILE *in = fopen(path, "rb");

    if (in == NULL) {
        fprintf(stderr, "cannot open %s\n", path);
        return 0;
    }
    length = fread(file, 1, sizeof file, in);
    fclose(in);
    if (from + size > length || (whole && size != length) || memcmp(file + from, data, size) != 0) {
        fprintf(stderr, "the embedded bytes differ from %s\n", path);
        return 0;
    }
    return 1;
}

#endif
