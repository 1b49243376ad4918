/* The table t of "t.h", with ETags, media types and gzip copies, holds small.css, which gains a
   copy, and noise, which gains none. Each pointer the table hands out (a file found, one of a
   list, a copy) is given back to every lookup beside the table: a copy has its own ETag and its
   file's type, no copy of its own; a pointer the table never gave, and NULL, give NULL. Writes
   the copy of small.css to copy.gz and prints its ETag, then "good" where all held.
     cc hands_back.c t.c; run where copy.gz may be written */
#include <stdio.h>
#include <string.h>

#include "t.h"

int main(void)
{
    const struct vortell_file *file = t_find("small.css"), *copy, *listed;
    struct vortell_file stranger;
    size_t count;
    FILE* out;
    int good = file != NULL && (copy = t_gzip(file)) != NULL;
    if (!good) {
        puts("bad");
        return 1;
    }
    out = fopen("copy.gz", "wb");
    good &= out != NULL && fwrite(copy->data, 1, copy->size, out) == copy->size;
    good &= out != NULL && fclose(out) == 0;
    printf("%s\n", t_etag(copy));
    good &= strcmp(t_etag(copy), t_etag(file)) != 0;
    good &= strcmp(t_type(copy), t_type(file)) == 0;
    good &= t_gzip(copy) == NULL && t_gzip(t_find("noise")) == NULL;
    listed = t_list("", &count);
    good &= count == 2 && t_etag(&listed[1]) == t_etag(file) && t_gzip(&listed[1]) == copy;
    /* Looked up with its length: a 0 byte among it finds nothing, the bytes after it are not
       read. */
    good &= t_find_n("small.css\0.x", 12) == NULL && t_find_n("small.css.map", 9) == file;
    good &= t_find_n("small.cs", 8) == NULL && t_find_n("", 0) == NULL;
    /* What the table never gave, even at one of its paths, gives nothing. */
    stranger = *file;
    good &= t_etag(&stranger) == NULL && t_type(&stranger) == NULL && t_gzip(&stranger) == NULL;
    good &= t_etag(NULL) == NULL && t_type(NULL) == NULL && t_gzip(NULL) == NULL;
    puts(good ? "good" : "bad");
    return !good;
}
