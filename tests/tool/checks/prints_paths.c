/* Prints the path of each file of the table t of "t.h", a line each, byte for byte as the
   compiler read the table's C string literals.
     cc prints_paths.c t.c */
#include <stdio.h>
#include <string.h>

#include "t.h"

int main(void)
{
    size_t i;
    for (i = 0; i < t_file_count; ++i) {
        fwrite(t_files[i].path, 1, strlen(t_files[i].path), stdout);
        putchar('\n');
    }
    return 0;
}
