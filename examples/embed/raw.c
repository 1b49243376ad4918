/* The initializer included as it is, straight after the = of an array definition. */
#include "compare.h"

static const unsigned char greeting[] =
#include "greeting.inc"

int main(int argc, char **argv)
{
    return argc == 2 && holds_file_bytes(argv[1], 0, 1, greeting, sizeof greeting) ? 0 : 1;
}
