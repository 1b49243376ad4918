/* Prints every file of the table with its bytes in hexadecimal (a file the table keeps only as
   its gzip copy, the copy's), for the host to compare with the folder, then asks the table's
   answer what a browser would and checks each answer here, on the target; the run ends through
   semihosting, passed only where every check held. It needs no C library beyond the table's own
   few functions. */
#include <string.h>

#include "ui.h"

void semihosting_exit(int passed);

static int semihosting(int operation, const void *argument)
{
    register int r0 __asm__("r0") = operation;
    register const void *r1 __asm__("r1") = argument;
    __asm__ volatile("bkpt 0xab" : "+r"(r0) : "r"(r1) : "memory");
    return r0;
}

void semihosting_exit(int passed)
{
    /* ADP_Stopped_ApplicationExit ends qemu with 0, any other reason with 1. */
    semihosting(0x18, (const void *)(passed ? 0x20026 : 0x20023));
    for (;;) {
    }
}

static char line[1024];
static size_t used;

static void flush(void)
{
    line[used] = '\0';
    semihosting(0x04, line); /* SYS_WRITE0 */
    used = 0;
}

static void put(const char *text)
{
    while (*text != '\0') {
        if (used == sizeof line - 1)
            flush();
        line[used++] = *text++;
    }
}

static void put_number(size_t number)
{
    char digits[24];
    size_t at = sizeof digits - 1;
    digits[at] = '\0';
    do
        digits[--at] = (char)('0' + number % 10);
    while ((number /= 10) != 0);
    put(digits + at);
}

static void put_hex(const unsigned char *bytes, size_t size)
{
    static const char hex[] = "0123456789abcdef";
    char pair[3] = {0, 0, 0};
    size_t i;
    for (i = 0; i < size; ++i) {
        pair[0] = hex[bytes[i] >> 4];
        pair[1] = hex[bytes[i] & 15];
        put(pair);
    }
}

static int failures;

static void check(const char *what, int holds)
{
    put(holds ? "pass " : "FAIL ");
    put(what);
    put("\n");
    flush();
    failures += !holds;
}

static int answer_get(const char *path, const char *accept_encoding, const char *if_none_match,
                      const char *range, struct vortell_answer *answer)
{
    struct vortell_request request;
    memset(&request, 0, sizeof request);
    request.method = "GET";
    request.method_length = 3;
    request.path = path;
    request.path_length = strlen(path);
    request.accept_encoding = accept_encoding;
    request.accept_encoding_length = accept_encoding ? strlen(accept_encoding) : 0;
    request.if_none_match = if_none_match;
    request.if_none_match_length = if_none_match ? strlen(if_none_match) : 0;
    request.range = range;
    request.range_length = range ? strlen(range) : 0;
    return ui_answer(&request, answer);
}

static int is(const char *text, const char *expected)
{
    return text != NULL && strcmp(text, expected) == 0;
}

static int starts(const char *text, const char *start)
{
    return strlen(text) >= strlen(start) && memcmp(text, start, strlen(start)) == 0;
}

int main(void)
{
    struct vortell_answer answer;
    const struct vortell_file *page = ui_find("index.html");
    const struct vortell_file *style = ui_find("style.css");
    const struct vortell_file *copy = ui_gzip(page), *plain;
    const char *etag;
    size_t i;

    for (i = 0; i < ui_file_count; ++i) {
        const struct vortell_file *file = &ui_files[i];
        const struct vortell_file *bytes = file->data != NULL ? file : ui_gzip(file);
        put("file ");
        put(file->path);
        put(" ");
        put_number(file->size);
        put(file->data != NULL ? " " : " gzip ");
        if (bytes != NULL)
            put_hex(bytes->data, bytes->size);
        put("\n");
        flush();
    }
    check("found", page != NULL && style != NULL && copy != NULL && ui_find("missing.txt") == NULL);
    if (page == NULL || style == NULL || copy == NULL)
        return 1;
    /* What a request that names no coding is sent: the file, or the copy where that is all the
       table keeps. */
    plain = page->data != NULL ? page : copy;
    check("gzip", answer_get("/index.html", "gzip", NULL, NULL, &answer) == 200 &&
                      is(answer.content_encoding, "gzip") && answer.body == copy->data &&
                      answer.content_length == copy->size && copy->data[0] == 0x1f &&
                      copy->data[1] == 0x8b && is(answer.vary, "Accept-Encoding"));
    check("type", answer_get("/index.html", NULL, NULL, NULL, &answer) == 200 &&
                      answer.content_type != NULL && starts(answer.content_type, "text/html") &&
                      (plain == copy ? is(answer.content_encoding, "gzip")
                                     : answer.content_encoding == NULL) &&
                      answer.body == plain->data && answer.content_length == plain->size);
    etag = answer.etag;
    check("identity", answer_get("/index.html", "identity", NULL, NULL, &answer) ==
                          (plain == copy ? 406 : 200));
    check("range", answer_get("/style.css", NULL, NULL, "bytes=2-5", &answer) == 206 &&
                       answer.body == style->data + 2 && answer.content_length == 4 &&
                       starts(answer.content_range, "bytes 2-5/"));
    check("304", etag != NULL && answer_get("/index.html", NULL, etag, NULL, &answer) == 304);
    check("404", answer_get("/missing.txt", NULL, NULL, NULL, &answer) == 404);
    check("folder", answer_get("/", NULL, NULL, NULL, &answer) == 200 && answer.body == plain->data);
    put("done\n");
    flush();
    /* Ended here, whichever start-up code called main. */
    semihosting_exit(failures == 0);
    return failures;
}
