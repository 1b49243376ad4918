/* Built as C and as C++: the tool's output must serve both as an array initializer. */
#include <stdio.h>
#include <string.h>

/* The included text brings the braces, the values and the closing semicolon, so the declaration
   stops at the equals sign. */
static const unsigned char decimal[] =
#include "all_bytes_d.inc"

static const unsigned char hexadecimal[] =
#include "all_bytes_h.inc"

static int check(const char *style, const unsigned char *data, size_t size,
                 const unsigned char *expected, size_t expected_size)
{
    /* Sizes are compared first, so memcmp runs only when both sides have that many bytes. */
    if (size != expected_size || memcmp(data, expected, size) != 0) {
        fprintf(stderr, "%s initializer differs from the file\n", style);
        return 1;
    }
    return 0;
}

int main(int argc, char **argv)
{
    /* At most 512 bytes are read, so the input has to fit: the array of a longer file would be
       reported as different. */
    unsigned char file[512];
    size_t size;
    FILE *in;
    int failures;

    if (argc != 2 || (in = fopen(argv[1], "rb")) == NULL) {
        fprintf(stderr, "usage: round_trip <the file both initializers were made from>\n");
        return 2;
    }
    size = fread(file, 1, sizeof file, in);
    fclose(in);
    failures = check("decimal", decimal, sizeof decimal, file, size);
    failures += check("hexadecimal", hexadecimal, sizeof hexadecimal, file, size);
    return failures == 0 ? 0 : 1;
}
