/* The table t of "t.h" holds site/a.txt and is read from disk, with ETags. Eight threads find
   a.txt and its ETag over and over while the main thread writes it anew, each time one letter
   repeated, of a length of its own: every find must give one whole version (all one letter, of
   the letter's length) with the ETag of that version. Then a.txt becomes a FIFO, which a find
   must not wait on. Prints "good" where all held.
     cc -pthread reads_from_disk_at_once.c t.c; run where site/ is */
#define _POSIX_C_SOURCE 200809L
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "t.h"

enum { versions = 40, finds = 400 };
static int bad_finds;
static pthread_mutex_t count_lock = PTHREAD_MUTEX_INITIALIZER;

/* Whether file is one version whole. */
static int whole(const struct vortell_file* file)
{
    size_t i;
    if (file->size == 0 || file->size != (size_t)(file->data[0] - 'a' + 1) * 1000)
        return 0;
    for (i = 0; i < file->size; ++i)
        if (file->data[i] != file->data[0])
            return 0;
    return file->data[file->size] == 0;
}

static void* find_often(void* unused)
{
    int i, bad = 0;
    (void)unused;
    for (i = 0; i < finds; ++i) {
        const struct vortell_file *file = t_find("a.txt"), *again;
        if (file == NULL)
            continue; /* between the removal and the rename of a write */
        again = t_find("a.txt");
        bad += !whole(file) || t_etag(file) == NULL || t_find_n("a.txt", 5) == NULL;
        /* The same bytes found again give the same ETag. */
        bad += again != NULL && again->size == file->size &&
               memcmp(again->data, file->data, file->size) == 0 &&
               strcmp(t_etag(again), t_etag(file)) != 0;
    }
    pthread_mutex_lock(&count_lock);
    bad_finds += bad;
    pthread_mutex_unlock(&count_lock);
    return NULL;
}

static int write_version(int v)
{
    static char text[26 * 1000];
    const size_t length = (size_t)(v % 26 + 1) * 1000;
    FILE* out = fopen("site/a.new", "wb");
    memset(text, 'a' + v % 26, length);
    return out != NULL && fwrite(text, 1, length, out) == length && fclose(out) == 0 &&
           rename("site/a.new", "site/a.txt") == 0;
}

int main(void)
{
    pthread_t threads[8];
    int i, good = write_version(0);
    for (i = 0; i < 8; ++i)
        good &= pthread_create(&threads[i], NULL, find_often, NULL) == 0;
    for (i = 1; i < versions; ++i)
        good &= write_version(i);
    for (i = 0; i < 8; ++i)
        good &= pthread_join(threads[i], NULL) == 0;
    good &= bad_finds == 0;
    good &= remove("site/a.txt") == 0 && mkfifo("site/a.txt", 0600) == 0;
    good &= t_find("a.txt") == NULL && t_find("b.css") != NULL;
    puts(good ? "good" : "bad");
    return !good;
}
