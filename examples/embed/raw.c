/* The bare initializer, included straight after the = of an array definition, and the table of
   files from assets.c and assets.h, each found by its path and checked against the files:
   raw greeting.txt blob.bin */
#include "assets.h"
#include "compare.h"

static const unsigned char greeting[] =
#include "greeting.inc"

static int holds(const char *path, const char *table_path)
{
    const struct vortell_file *file = assets_find(table_path);
    if (file == NULL) {
        fprintf(stderr, "the table has no %s\n", table_path);
        return 0;
    }
    return holds_file_bytes(path, 0, 1, file->data, file->size);
}

int main(int argc, char **argv)
{
    return argc == 3 && holds_file_bytes(argv[1], 0, 1, greeting, sizeof greeting) &&
                   holds(argv[1], "greeting.txt") && holds(argv[2], "blob.bin") &&
                   assets_find("missing.txt") == NULL && assets_file_count == 2
               ? 0
               : 1;
}
