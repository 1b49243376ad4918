/* Prints each file of the table t of "t.h" with its media type, a line each, then whether
   t_type gives each file its own and NULL for NULL.
     cc prints_types.c t.c */
#include <stdio.h>

#include "t.h"

int main(void)
{
    size_t i;
    int good = t_type(NULL) == NULL;
    for (i = 0; i < t_file_count; ++i) {
        good &= t_type(&t_files[i]) == t_types[i];
        printf("%s: %s\n", t_files[i].path, t_types[i]);
    }
    puts(good ? "good" : "bad");
    return !good;
}
