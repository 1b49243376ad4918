/* Checks every file of the table t against the file under web/ at its path: its size, its bytes,
   read in pieces so that a file of any size is compared, its start at a multiple of ALIGN and,
   with NUL, the 0 after it; and that a path the table has not gives NULL. Prints each path and
   size, then good or bad. Built with clang-cl and with MinGW-w64. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "t.h"

int main(void)
{
    static unsigned char piece[1 << 20];
    static char name[4096];
    size_t i;
    int good = t_find("no such file") == NULL;
    for (i = 0; i < t_file_count; ++i) {
        const struct vortell_file *f = &t_files[i];
        size_t at = 0, got = 0;
        FILE *in;
        strcpy(name, "web/");
        strcat(name, f->path);
        in = fopen(name, "rb");
        good &= in != NULL && t_find(f->path) == f && (uintptr_t)f->data % ALIGN == 0;
        while (in != NULL && (got = fread(piece, 1, sizeof piece, in)) > 0) {
            if (at + got > f->size)
                good = 0;
            else
                good &= memcmp(piece, f->data + at, got) == 0;
            at += got;
        }
        good &= at == f->size && (!NUL || f->data[f->size] == 0);
        if (in != NULL)
            fclose(in);
        printf("%s %lu\n", f->path, (unsigned long)f->size);
    }
    puts(good ? "good" : "bad");
    return !good;
}
