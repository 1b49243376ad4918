/* Checks that each of the two libraries gives the bytes of its own file: main ONE TWO. */
#include <stdio.h>
#include <string.h>

const unsigned char* one_config(size_t* size);
const unsigned char* two_config(size_t* size);

static int holds(const char* path, const unsigned char* bytes, size_t size)
{
    unsigned char file[4096];
    FILE* in = fopen(path, "rb");
    /* A file that does not open counts as 0 bytes, and reading stops at 4096, so a larger array
       never matches. */
    size_t got = in ? fread(file, 1, sizeof file, in) : 0;
    if (bytes == NULL) {
        fprintf(stderr, "the library found no bytes of its own for %s\n", path);
        size = 0;
    }
    if (in)
        fclose(in);
    /* The sizes are compared first, so memcmp stays within the bytes read into file. */
    if (bytes != NULL && got == size && memcmp(file, bytes, size) == 0)
        return 1;
    fprintf(stderr, "the library's bytes are not those of %s\n", path);
    return 0;
}

int main(int argc, char** argv)
{
    size_t one_size, two_size;
    const unsigned char* one = one_config(&one_size);
    const unsigned char* two = two_config(&two_size);
    /* The test of argc comes first, so argv[1] and argv[2] are used only where both were given. */
    return argc == 3 && holds(argv[1], one, one_size) && holds(argv[2], two, two_size) ? 0 : 1;
}
