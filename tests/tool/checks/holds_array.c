/* Holds the array ARRAY and ARRAY_size from the header HEADER, and checks them against the file
   EXPECTED: its size and every byte, and with NUL the 0 after them. Exits 0 where all agree.
     cc -DHEADER='"logo.h"' -DARRAY=logo -DEXPECTED='"fourteen"' [-DNUL] holds_array.c logo.c */
#include <stdio.h>
#include <string.h>

#include HEADER

#define SIZE_OF(array) SIZE_OF_(array)
#define SIZE_OF_(array) array##_size

int main(void)
{
    static unsigned char bytes[1 << 20];
    FILE *file = fopen(EXPECTED, "rb");
    size_t size;
    if (file == NULL)
        return 1;
    size = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
#ifdef NUL
    if (ARRAY[size] != 0)
        return 1;
#endif
    return size == SIZE_OF(ARRAY) && memcmp(bytes, ARRAY, size) == 0 ? 0 : 1;
}
