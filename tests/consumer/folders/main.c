/* Prints each table's entries, in its order, each with its size and whether it holds exactly
   the bytes of the file at its path under the table's folder. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "built.h"
#include "filtered.h"
#include "plain.h"
#include "styles.h"
#include "whole.h"

static int same_as_file(const char *folder, const struct vortell_file *entry)
{
    char name[4096];
    size_t got;
    int same;
    /* One byte more than the entry holds: a longer file then reads as size + 1 bytes and differs,
       and an empty entry still asks for a buffer of one byte. */
    unsigned char *bytes = malloc(entry->size + 1);
    FILE *in;
    snprintf(name, sizeof name, "%s/%s", folder, entry->path);
    in = fopen(name, "rb");
    /* Either one may have failed, so whichever was obtained is released here: free accepts null,
       but fclose does not. */
    if (in == NULL || bytes == NULL) {
        free(bytes);
        if (in != NULL)
            fclose(in);
        return 0;
    }
    got = fread(bytes, 1, entry->size + 1, in);
    same = got == entry->size && memcmp(bytes, entry->data, got) == 0;
    fclose(in);
    free(bytes);
    return same;
}

static void show(const char *table, const struct vortell_file *files, size_t count,
                 const char *folder)
{
    size_t i;
    for (i = 0; i < count; ++i)
        printf("%s %s %u %s\n", table, files[i].path, (unsigned)files[i].size,
               same_as_file(folder, &files[i]) ? "same" : "differs");
}

int main(int argc, char **argv)
{
    char web[4096];
    if (argc != 3) {
        fprintf(stderr, "usage: folders SOURCE BUILD\n");
        return 2;
    }
    snprintf(web, sizeof web, "%s/web", argv[1]);
    /* Each table is compared under the folder its paths count from: SOURCE/web, BUILD or SOURCE
       itself. */
    show("plain", plain_files, plain_file_count, web);
    show("filtered", filtered_files, filtered_file_count, web);
    show("styles", styles_files, styles_file_count, web);
    show("built", built_files, built_file_count, argv[2]);
    show("whole", whole_files, whole_file_count, argv[1]);
    /* The status is 0 even where a file differs; the result is in the printed lines. */
    return 0;
}
