/* Writes each compressed copy of the table t of "t.h" into copies/WAY/N, N the file's place in
   the table, and prints its path and way, a line each; then whether each way's lookup gives
   every file its own copy, or NULL where it has none, and NULL for NULL. The ways are those
   defined: -DGZIP, -DBR, -DZSTD.
     cc -DGZIP writes_copies.c t.c */
#include <stdio.h>

#include "t.h"

typedef const struct vortell_file *(*lookup)(const struct vortell_file *file);

static int write_copies(const char *way, lookup copy_of, const struct vortell_file *copies)
{
    size_t i;
    int good = copy_of(NULL) == NULL;
    for (i = 0; i < t_file_count; ++i) {
        const struct vortell_file *copy = copy_of(&t_files[i]);
        char name[64];
        FILE *out;
        good &= copy == (copies[i].data == NULL ? NULL : &copies[i]);
        if (copy == NULL)
            continue;
        printf("%s %s\n", t_files[i].path, way);
        sprintf(name, "copies/%s/%u", way, (unsigned)i);
        out = fopen(name, "wb");
        good &= out != NULL && fwrite(copy->data, 1, copy->size, out) == copy->size;
        good &= out != NULL && fclose(out) == 0;
    }
    return good;
}

int main(void)
{
    int good = 1;
#ifdef GZIP
    good &= write_copies("gzip", t_gzip, t_gzip_files);
#endif
#ifdef BR
    good &= write_copies("br", t_br, t_br_files);
#endif
#ifdef ZSTD
    good &= write_copies("zstd", t_zstd, t_zstd_files);
#endif
    puts(good ? "good" : "bad");
    return !good;
}
