/* Reading the embedded file back, to compare it with what a program holds. */
#ifndef COMPARE_H
#define COMPARE_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Whether `data` holds exactly bytes [from, from + size) of the file at `path`, and, when
   `whole` is set, nothing else of it. */
static int holds_file_bytes(const char* path, size_t from, int whole, const unsigned char* data,
                            size_t size)
{
    unsigned char* file = malloc(from + size + 1);
    size_t length = 0;
    FILE* in = fopen(path, "rb");
    int same;

    if (in == NULL || file == NULL) {
        fprintf(stderr, "cannot read %s\n", path);
        free(file);
        if (in != NULL)
            fclose(in);
        return 0;
    }
    /* One byte more than asked for shows whether the file holds more. */
    length = fread(file, 1, from + size + 1, in);
    fclose(in);
    same =
        length >= from + size && (!whole || length == size) && memcmp(file + from, data, size) == 0;
    free(file);
    if (!same)
        fprintf(stderr, "the embedded bytes differ from %s\n", path);
    return same;
}

#endif
