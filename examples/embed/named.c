/* The initializer by itself: a named copy from greeting.h, and a range included where it is
   used. */
#include "compare.h"
#include "greeting.h"

static const unsigned char part[] =
#include "greeting_part.inc"

int holds_greeting_in_parts(const char *path)
{
    return holds_file_bytes(path, 0, 1, greeting, greeting_size) && sizeof part == 9 - 2 &&
           holds_file_bytes(path, 2, 0, part, sizeof part);
}
