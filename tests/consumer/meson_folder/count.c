/*
 * Prints the table's file count and the bytes of f1.txt, or returns 1 where it is not found.
 */
#include <stdio.h>

#include "site.h"

int main(void)
{
    const struct vortell_file *file = site_find("f1.txt");
    if (file == NULL)
        return 1;
    printf("%u %.*s", (unsigned)site_file_count, (int)file->size, (const char *)file->data);
    return 0;
}
