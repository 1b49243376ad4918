/* The files' bytes from the library, checked against the files: embed greeting.txt blob.bin */
#include <stdint.h>

#include "assets.h"
#include "compare.h"

const unsigned char *greeting_seen_from_cpp(void);           /* from_cpp.cpp */
int holds_greeting_in_parts(const char *path);                /* named.c */

static int aligned(const void *data)
{
    return (uintptr_t)data % 64 == 0;
}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    if (!holds_file_bytes(argv[1], 0, 1, greeting_txt, greeting_txt_size) ||
        !holds_file_bytes(argv[2], 0, 1, blob_bin, blob_bin_size))
        return 1;
    if (!aligned(greeting_txt) || !aligned(blob_bin)) {
        fprintf(stderr, "an array is not on a 64-byte boundary\n");
        return 1;
    }
    /* NUL: a 0 byte after each, so that text is a C string. */
    if (greeting_txt[greeting_txt_size] != 0 || blob_bin[blob_bin_size] != 0) {
        fprintf(stderr, "an array is not followed by a 0 byte\n");
        return 1;
    }
    /* Found by their paths too, in the table of the library: the same arrays. */
    if (assets_file_count != 2 || assets_find("greeting.txt")->data != greeting_txt ||
        assets_find("blob.bin")->size != blob_bin_size || assets_find("blob") != NULL) {
        fprintf(stderr, "the table of assets does not hold the files under their paths\n");
        return 1;
    }
    /* One definition: C and C++ see the one array. */
    if (greeting_seen_from_cpp() != greeting_txt) {
        fprintf(stderr, "C and C++ see two copies of greeting_txt\n");
        return 1;
    }
    return holds_greeting_in_parts(argv[1]) ? 0 : 1;
}
