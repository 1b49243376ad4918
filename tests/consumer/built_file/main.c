/* Each file is in the table under its path, with its bytes. */
#include <stdio.h>
#include <string.h>

#include "built.h"

static int holds(const char *path, const char *text)
{
    const struct vortell_file *file = built_find(path);
    /* The sizes are compared before the bytes, so memcmp reads past the end of neither; strlen
       leaves out the literal's final NUL. */
    if (file == NULL || file->size != strlen(text) || memcmp(file->data, text, file->size) != 0) {
        fprintf(stderr, "the table does not hold %s as it is\n", path);
        return 0;
    }
    return 1;
}

int main(void)
{
    /* &= does not short-circuit, so every check below runs and each file that differs gets its own
       message. */
    int good = built_file_count == 4;
    good &= holds("config/settings.json", "{\"mode\": \"built\"}\n");
    good &= holds("page.html", "<p>hello</p>\n");
    good &= holds("js/app.js", "<p>hello</p>\n");
    good &= holds("version.txt", "generated\n");
    if (!good)
        for (size_t i = 0; i < built_file_count; ++i)
            fprintf(stderr, "the table holds %s\n", built_files[i].path);
    return good ? 0 : 1;
}
