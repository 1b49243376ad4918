/* The bytes of art* /logo.png, which are "png" and a line feed. */
#include <string.h>

#include "logo.h"

int main(void)
{
    return logo_size == 4 && memcmp(logo, "png\n", 4) == 0 ? 0 : 1;
}
