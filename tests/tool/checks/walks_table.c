/* Goes through the table t of "t.h": prints each entry's path and size, in the table's order,
   then "good" where every entry is in order, is found by its path and holds the bytes of the
   file at BASE/path, and a path not in the table finds nothing; "bad" otherwise.
     cc -DBASE='"tree"' walks_table.c t.c */
#include <stdio.h>
#include <string.h>

#include "t.h"

int main(void)
{
    int good = t_find("no such file") == NULL;
    size_t i;
    for (i = 0; i < t_file_count; ++i) {
        const struct vortell_file *f = &t_files[i];
        char name[4096];
        static unsigned char bytes[100000];
        FILE *in;
        size_t n;
        printf("%s %zu\n", f->path, f->size);
        good &= t_find(f->path) == f && (i == 0 || strcmp(t_files[i - 1].path, f->path) < 0);
        snprintf(name, sizeof name, "%s/%s", BASE, f->path);
        in = fopen(name, "rb");
        n = in ? fread(bytes, 1, sizeof bytes, in) : 0;
        good &= in && n == f->size && memcmp(bytes, f->data, n) == 0;
        if (in)
            fclose(in);
    }
    puts(good ? "good" : "bad");
    return !good;
}
