/* The manifest the test writes: a line for each file the table must hold, the name of a file
   that holds the bytes it must have, a tab, its path in the table, a tab and its ETag. Shared by
   the C and the C++ checks, which report what they find through `failed`. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "site.h"

struct expected {
    char path[1024];
    char etag[80];
    unsigned char* bytes;
    size_t size;
};

static int failed(const char* what, const char* path)
{
    printf("%s: %s\n", what, path);
    return 1;
}

/* Reads the next line of the manifest into `e`, with the bytes it names; 0 at the end. */
static int next_expected(FILE* manifest, struct expected* e)
{
    char line[2048], *tab, *etag;
    FILE* in;
    long size;
    if (!fgets(line, sizeof line, manifest))
        return 0;
    line[strcspn(line, "\r\n")] = '\0';
    tab = strchr(line, '\t');
    if (!tab)
        exit(failed("a line without a tab in the manifest", line));
    *tab = '\0';
    etag = strchr(tab + 1, '\t');
    if (!etag)
        exit(failed("a line without its ETag in the manifest", line));
    *etag = '\0';
    strcpy(e->path, tab + 1);
    strcpy(e->etag, etag + 1);
    in = fopen(line, "rb");
    if (!in || fseek(in, 0, SEEK_END) != 0 || (size = ftell(in)) < 0 || fseek(in, 0, SEEK_SET) != 0)
        exit(failed("cannot read", line));
    e->size = (size_t)size;
    e->bytes = (unsigned char*)malloc(e->size + 1);
    if (!e->bytes || fread(e->bytes, 1, e->size, in) != e->size)
        exit(failed("cannot read", line));
    fclose(in);
    return 1;
}

/* Whether path is under the folder that is the first length bytes of folder, and a /. */
static int under(const char* path, const char* folder, size_t length)
{
    return strncmp(path, folder, length) == 0 && path[length] == '/';
}

/* The lists of the table: each folder of a path lists exactly the files under it, as a run of
   the table, given with its last / or without; "" lists every file; a file, a folder that is not
   there and NULL list none. */
static void check_lists(int* bad)
{
    size_t i, j, count, with_slash, expected;
    for (i = 0; i < site_file_count; ++i) {
        const char* path = site_files[i].path;
        const char* slash;
        for (slash = strchr(path, '/'); slash != NULL; slash = strchr(slash + 1, '/')) {
            const size_t length = (size_t)(slash - path);
            char folder[1024];
            const struct vortell_file *run, *run_with_slash;
            memcpy(folder, path, length + 1);
            folder[length + 1] = '\0';
            run_with_slash = site_list(folder, &with_slash);
            folder[length] = '\0';
            run = site_list(folder, &count);
            expected = 0;
            for (j = 0; j < site_file_count; ++j)
                expected += under(site_files[j].path, folder, length);
            if (count != expected || with_slash != expected || run != run_with_slash ||
                run == NULL || run > &site_files[i] || &site_files[i] >= run + count)
                *bad |= failed("a list other than the folder's files", folder);
            for (j = 0; run != NULL && j < count; ++j)
                if (!under(run[j].path, folder, length))
                    *bad |= failed("a list with a file from elsewhere", run[j].path);
        }
    }
    if (site_list("", &count) != site_files || count != site_file_count)
        *bad |= failed("a list of all other than the table", "");
    if (site_list("web/index.html", &count) != NULL || count != 0 ||
        site_list("web/no such folder/", &count) != NULL || count != 0 ||
        site_list("web/cs", &count) != NULL || count != 0 || site_list(NULL, &count) != NULL ||
        count != 0 || site_list("web/", NULL) != NULL)
        *bad |= failed("a list of what is no folder", "");
}

#ifdef GZIP
/* The CRC-32 of gzip's trailer, of the size bytes at data. */
static unsigned long crc32_of(const unsigned char* data, size_t size)
{
    unsigned long crc = 0xffffffffUL;
    size_t i;
    int bit;
    for (i = 0; i < size; ++i) {
        crc ^= data[i];
        for (bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320UL & (0UL - (crc & 1)));
    }
    return crc ^ 0xffffffffUL;
}

/* The 4 bytes at p, least significant first, as gzip's trailer gives them. */
static unsigned long little_endian(const unsigned char* p)
{
    return (unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
           (unsigned long)p[3] << 24;
}

/* The gzip copy of f, where it has one: 10% smaller, and a gzip stream whose trailer gives the
   CRC-32 and the size of e's bytes. The file of 1 MiB of repeated text has one. */
static void check_gzip(const struct vortell_file* f, const struct expected* e, int* bad)
{
    const struct vortell_file* copy = site_gzip(f);
    if (copy == NULL) {
        if (strcmp(e->path, "web/media/big.bin") == 0)
            *bad |= failed("no gzip copy", e->path);
        return;
    }
    if (copy != &site_gzip_files[f - site_files] || copy->size < 18 ||
        copy->size > e->size / 10 * 9 || copy->data[0] != 0x1f || copy->data[1] != 0x8b ||
        copy->data[2] != 8 ||
        little_endian(copy->data + copy->size - 8) != crc32_of(e->bytes, e->size) ||
        little_endian(copy->data + copy->size - 4) != (e->size & 0xffffffffUL))
        *bad |= failed("a gzip copy of other bytes", e->path);
}
#else
static void check_gzip(const struct vortell_file* f, const struct expected* e, int* bad)
{
    (void)f;
    (void)e;
    (void)bad;
}
#endif

/* The checks of the table in C: each expected path found, with its bytes, the count right, the
   table sorted, and a path that is not there not found. Returns the number of files. */
static size_t check_table(const char* manifest_name, int* bad)
{
    FILE* manifest = fopen(manifest_name, "rb");
    struct expected e;
    size_t count = 0, i;
    if (!manifest)
        exit(failed("cannot read", manifest_name));
    while (next_expected(manifest, &e)) {
        const struct vortell_file* f = site_find(e.path);
        ++count;
        if (!f)
            *bad |= failed("not found", e.path);
        else if (f->size != e.size || memcmp(f->data, e.bytes, e.size) != 0)
            *bad |= failed("other bytes", e.path);
        else if (strcmp(site_etag(f), e.etag) != 0)
            *bad |= failed("another ETag", e.path);
        if (f)
            check_gzip(f, &e, bad);
        free(e.bytes);
    }
    fclose(manifest);
    if (site_file_count != count)
        *bad |= failed("a count other than the manifest's", "");
    for (i = 1; i < site_file_count; ++i)
        if (strcmp(site_files[i - 1].path, site_files[i].path) >= 0)
            *bad |= failed("out of order", site_files[i].path);
    if (site_find("web/no such file") != NULL || site_find("") != NULL || site_find(NULL) != NULL ||
        site_find("web/.hidden") != NULL || site_find("web/.git/config") != NULL)
        *bad |= failed("found what is not there", "");
    if (site_etag(NULL) != NULL)
        *bad |= failed("an ETag of no file", "");
    if (strcmp(site_type(site_find("web/index.html")), "text/html; charset=utf-8") != 0 ||
        strcmp(site_type(site_find("web/css-old/site.css")), "text/css; charset=utf-8") != 0 ||
        strcmp(site_type(site_find("extra/one.txt")), "text/x-test") != 0 ||
        strcmp(site_type(site_find("extra/two.bin")), "text/x-two") != 0 ||
        strcmp(site_type(site_find("web/empty")), "application/octet-stream") != 0 ||
        site_type(NULL) != NULL)
        *bad |= failed("a media type other than it should be", "");
    check_lists(bad);
    if (one_txt_size != 4 || memcmp(one_txt, "one\n", 4) != 0 ||
        site_find("extra/one.txt")->data != one_txt)
        *bad |= failed("other bytes under its name", "extra/one.txt");
    return count;
}
