// The same header from C++, and a range of the file included as it is.
#include "compare.h"
#include "greeting.h"

static const unsigned char part[] =
#include "greeting_part.inc"

extern "C" int check_part(const char* path)
{
    return holds_file_bytes(path, 0, 1, greeting, greeting_size) && sizeof part == 9 - 2 &&
           holds_file_bytes(path, 2, 0, part, sizeof part);
}
