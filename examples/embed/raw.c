/* The bare initializer, included straight after the = of an array definition, and the linkable
   form, from blob.c and blob.h, checked against the files: raw greeting.txt blob.bin */
#include "blob.h"
#include "compare.h"

static const unsigned char greeting[] =
#include "greeting.inc"

int main(int argc, char **argv)
{
    return argc == 3 && holds_file_bytes(argv[1], 0, 1, greeting, sizeof greeting) &&
                   holds_file_bytes(argv[2], 0, 1, blob, blob_size)
               ? 0
               : 1;
}
