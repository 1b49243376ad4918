/* Finds each file of the table t of "t.h", read from disk (--from-disk --etags) and unchanged
   since the build, and checks that its ETag, the SHA-256 of the bytes read, is the one the build
   gave them; prints each path that differs, then "good" or "bad". */
#include <stdio.h>
#include <string.h>

#include "t.h"

int main(void)
{
    size_t i;
    int good = 1;
    for (i = 0; i < t_file_count; ++i) {
        const struct vortell_file *read = t_find(t_files[i].path);
        if (read == NULL || strcmp(t_etag(read), t_etags[i]) != 0) {
            printf("%s\n", t_files[i].path);
            good = 0;
        }
    }
    puts(good ? "good" : "bad");
    return !good;
}
