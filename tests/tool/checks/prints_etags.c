/* Prints each file of the table t of "t.h" as sha256sum prints a file, from the ETags the table
   gives: the digest without its quotes, two spaces and the path; then whether t_etag gives each
   file its own and NULL for NULL.
     cc prints_etags.c t.c */
#include <stdio.h>
#include <string.h>

#include "t.h"

int main(void)
{
    size_t i;
    int good = t_etag(NULL) == NULL;
    for (i = 0; i < t_file_count; ++i) {
        const char* etag = t_etags[i];
        good &= t_etag(&t_files[i]) == etag && strlen(etag) == 66 && etag[0] == '"' &&
                etag[65] == '"';
        printf("%.64s  %s\n", etag + 1, t_files[i].path);
    }
    puts(good ? "good" : "bad");
    return !good;
}
