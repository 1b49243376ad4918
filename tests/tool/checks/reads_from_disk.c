/* The table t of "t.h" holds site/a.txt ("one\n"), site/b.css and proc/version, which tells no
   size and so is read once, by the build; the table is read from disk. Finds a.txt, changes it
   on disk, finds it again, removes it and finds it once more, and checks that each find gives
   the bytes on disk then, the ETag of those bytes and no compressed copy, that what an earlier
   find gave stays whole, that the table keeps the bytes of the build, and that proc/version is
   found as the build read it. Prints what it found of a.txt, a line each, then whether all held.
   With -DGZIP, the table was asked for gzip copies, which a table read from disk never makes:
   it would serve none.
     cc [-DGZIP] reads_from_disk.c t.c; run where site/ is */
#include <stdio.h>
#include <string.h>

#include "t.h"

static int write_file(const char* name, const char* text)
{
    FILE* out = fopen(name, "wb");
    return out != NULL && fputs(text, out) >= 0 && fclose(out) == 0;
}

static void show(const struct vortell_file* file)
{
    if (file == NULL)
        puts("none");
    else
        printf("%.*s", (int)file->size, (const char*)file->data);
}

int main(void)
{
    const struct vortell_file *first, *again, *changed;
    const unsigned char* first_bytes;
    const char* first_etag;
    size_t count;
    int good = 1;
    first = t_find("a.txt");
    show(first);
#ifdef GZIP
    good &= first != NULL && t_gzip(first) == NULL && t_gzip(&t_files[1]) == NULL;
#endif
    /* The bytes the build had, read again: the built ETag, their SHA-256. */
    good &= first != NULL && strcmp(t_etag(first), t_etag(&t_files[0])) == 0;
    first_bytes = first->data;
    first_etag = t_etag(first);
    again = t_find("a.txt");
    /* Read again unchanged: the same bytes, not a copy of them. */
    good &= again == first && again->data == first_bytes && t_etag(again) == first_etag;
    good &= write_file("site/a.txt", "two, and longer\n");
    changed = t_find("a.txt");
    show(changed);
    good &= changed != NULL && memcmp(first_bytes, "one\n", 4) == 0;
    good &= changed != NULL &&
            strcmp(t_etag(changed),
                   "\"e718bd60b1657db003973063efae5e7f204d5afe212ccb57f919274bd58c805b\"") == 0;
    good &= t_files[0].size == 4 && memcmp(t_files[0].data, "one\n", 4) == 0;
    good &= strcmp(t_etag(&t_files[0]), t_etags[0]) == 0;
    good &= remove("site/a.txt") == 0;
    show(t_find("a.txt"));
    good &= t_find("c.txt") == NULL && t_find(NULL) == NULL && t_find("b.css") != NULL;
    good &= t_list("", &count) == t_files && count == 3 && t_find("proc/version") == &t_files[2];
    puts(good ? "good" : "bad");
    return !good;
}
