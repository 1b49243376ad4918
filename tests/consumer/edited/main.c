/*
 * Prints one line from three tables: a file's text, the count site_list gives for web/more, then
 * two more texts.
 */
#include <stdio.h>

#include "built.h"
#include "plain.h"
#include "site.h"

/* A file's text without its line feed, or none. */
static void show(const struct vortell_file *file, const char *after)
{
    /* An empty file stops here: its precision below would be -1, which printf ignores. */
    if (file == NULL || file->size == 0)
        printf("none%s", after);
    else
        printf("%.*s%s", (int)file->size - 1, (const char *)file->data, after);
}

int main(void)
{
    size_t count;
    show(site_find("web/a.txt"), " ");
    site_list("web/more", &count);
    printf("%u ", (unsigned)count);
    show(built_find("dist/a.txt"), " ");
    show(plain_find("web/plain.txt"), "\n");
    return 0;
}
