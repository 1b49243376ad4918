/* The answer that a table carries, tested as C: the build writes its C for a table named demo
   (answer_demo.c), and a table of three files written here by hand stands in for the rest of
   what vortell-embed writes: its rows, their lengths, the lookup, a gzip copy, ETags and types.
   Each case is a request and what its answer must say. Compiled as C89 and as C++17. */
#include <stddef.h>
#include <stdio.h>
#include <string.h>

#ifdef __cplusplus
/* Defined ahead of the included sources, since the generated answer uses them: its list of codings
   ends in a row of VORTELL_NULL. */
#define VORTELL_NULL nullptr
#define VORTELL_CAST(type, value) static_cast<type>(value)
#else
#define VORTELL_NULL NULL
#define VORTELL_CAST(type, value) ((type)(value))
#endif

struct vortell_file {
    const char *path;
    const unsigned char *data;
    size_t size;
};

#include "answer_types.h"
#include "answer_declaration_demo.h"

/* 19, 6 and 11 bytes without the closing 0, the numbers that the cases count in. The zipped text
   is no real gzip, which does not matter, as its bytes are never unpacked here. */
static const unsigned char page[] = "<html>a page</html>";
static const unsigned char style[] = "body{}";
static const unsigned char zipped[] = "zipped page";

/* Sorted by path, as a table's rows are. */
static const struct vortell_file demo_files[] = {
    {"css/index.html", page, sizeof page - 1},
    {"css/site.css", style, sizeof style - 1},
    {"index.html", page, sizeof page - 1},
};
static const size_t demo_file_count = sizeof demo_files / sizeof demo_files[0];
/* The length of each path, row for row with demo_files: a row added or moved there must be added
   or moved here too. */
static const size_t vortell_demo_lengths[] = {14, 12, 10};
static const struct vortell_file demo_zipped = {"index.html", zipped, sizeof zipped - 1};

/* The path need not end in a 0 byte. Lengths are compared first, so memcmp reads no further than
   either path goes. */
static const struct vortell_file *demo_find_n(const char *path, size_t length)
{
    size_t i;
    for (i = 0; i < demo_file_count; ++i)
        if (vortell_demo_lengths[i] == length && memcmp(demo_files[i].path, path, length) == 0)
            return &demo_files[i];
    return VORTELL_NULL;
}

/* Compares the row and not its data, because css/index.html holds the same page and has no copy. */
static const struct vortell_file *demo_gzip(const struct vortell_file *file)
{
    return file == &demo_files[2] ? &demo_zipped : VORTELL_NULL;
}

/* Takes the file that is sent, so a copy has a tag other than its original's. The two HTML rows
   share their data and so their tag. */
static const char *demo_etag(const struct vortell_file *file)
{
    return file == &demo_zipped ? "\"zipped\"" : file->data == style ? "\"style\"" : "\"page\"";
}

/* The gzip copy falls to text/html, the type of the file it was made from. */
static const char *demo_type(const struct vortell_file *file)
{
    return file->data == style ? "text/css" : "text/html";
}

#include "answer_demo.c"

struct answer_case {
    /* What the request gives; a null header is one the request does not have. */
    const char *method, *path, *accept_encoding, *if_none_match, *range, *if_range;
    int status;
    /* Null stands for no Content-Encoding, and "" for no Content-Range; a null location leaves
       Location unchecked. */
    const char *content_encoding, *content_range, *location;
    const unsigned char *sent; /* the bytes the body is of */
    size_t first, length;      /* of the body, in them */
    int sends_body;
};

/* Of the page's 19 bytes, "bytes=-4" asks for the last four, 15 to 18; "bytes=15-99" is cut to the
   same four; "bytes=19-" begins past the last byte, 18, and gives 416. Several ranges, or a unit
   other than bytes, give the whole page with 200. A weak tag matches in If-None-Match but not in
   If-Range. HEAD keeps the length, 6, and sends no body. "/css" is redirected, as css/index.html
   is in the table. */
static const struct answer_case cases[] = {
    {"GET", "/css/site.css", 0, 0, 0, 0, 200, 0, "", 0, style, 0, 6, 1},
    {"HEAD", "/css/site.css", 0, 0, 0, 0, 200, 0, "", 0, style, 0, 6, 0},
    {"GET", "/", 0, 0, 0, 0, 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/css/", 0, 0, 0, 0, 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/css", 0, 0, 0, 0, 301, 0, "", "/css/", 0, 0, 0, 0},
    {"GET", "http://host/index.html", 0, 0, 0, 0, 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/index.html", "gzip", 0, 0, 0, 200, "gzip", "", 0, zipped, 0, 11, 1},
    {"GET", "/index.html", "x-gzip", 0, 0, 0, 200, "gzip", "", 0, zipped, 0, 11, 1},
    {"GET", "/index.html", "gzip;q=0, identity", 0, 0, 0, 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/index.html", "identity;q=0.5, gzip;q=0.4", 0, 0, 0, 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/index.html", 0, "\"page\"", 0, 0, 304, 0, "", 0, 0, 0, 0, 0},
    {"GET", "/index.html", 0, "W/\"page\", \"other\"", 0, 0, 304, 0, "", 0, 0, 0, 0, 0},
    {"GET", "/index.html", 0, "*", 0, 0, 304, 0, "", 0, 0, 0, 0, 0},
    {"GET", "/index.html", 0, 0, "bytes=6-11", 0, 206, 0, "bytes 6-11/19", 0, page, 6, 6, 1},
    {"GET", "/index.html", 0, 0, "bytes=-4", 0, 206, 0, "bytes 15-18/19", 0, page, 15, 4, 1},
    {"GET", "/index.html", 0, 0, "bytes=15-99", 0, 206, 0, "bytes 15-18/19", 0, page, 15, 4, 1},
    {"GET", "/index.html", 0, 0, "bytes=19-", 0, 416, 0, "bytes */19", 0, 0, 0, 0, 0},
    {"GET", "/index.html", 0, 0, "bytes=0-1, 4-5", 0, 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/index.html", 0, 0, "items=0-1", 0, 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/index.html", 0, 0, "bytes=0-1", "\"page\"", 206, 0, "bytes 0-1/19", 0, page, 0, 2, 1},
    {"GET", "/index.html", 0, 0, "bytes=0-1", "W/\"page\"", 200, 0, "", 0, page, 0, 19, 1},
    {"GET", "/missing.html", 0, 0, 0, 0, 404, 0, "", 0, 0, 0, 0, 0},
    {"GET", "/css/../index.html", 0, 0, 0, 0, 404, 0, "", 0, 0, 0, 0, 0},
    {"GET", "index.html", 0, 0, 0, 0, 400, 0, "", 0, 0, 0, 0, 0},
    {"POST", "/index.html", 0, 0, 0, 0, 405, 0, "", 0, 0, 0, 0, 0},
    {"BREW", "/index.html", 0, 0, 0, 0, 501, 0, "", 0, 0, 0, 0, 0},
};

/* A text of the request, with its length; NULL for a header it does not have. */
static void given(const char **text, size_t *length, const char *value)
{
    *text = value;
    *length = value == VORTELL_NULL ? 0 : strlen(value);
}

static int same_text(const char *a, const char *b)
{
    /* strcmp takes no null, so where either is null the two are the same only if both are. */
    return a == VORTELL_NULL || b == VORTELL_NULL ? a == b : strcmp(a, b) == 0;
}

/* What is wrong with the answer to `c`, or NULL. */
static const char *fault(const struct answer_case *c)
{
    struct vortell_request request;
    struct vortell_answer answer;
    /* Clears whatever the lines below do not set. */
    memset(&request, 0, sizeof request);
    given(&request.method, &request.method_length, c->method);
    given(&request.path, &request.path_length, c->path);
    given(&request.accept_encoding, &request.accept_encoding_length, c->accept_encoding);
    given(&request.if_none_match, &request.if_none_match_length, c->if_none_match);
    given(&request.range, &request.range_length, c->range);
    given(&request.if_range, &request.if_range_length, c->if_range);
    /* The status is both returned and stored in the answer, and the two must agree. */
    if (demo_answer(&request, &answer) != c->status || answer.status != c->status)
        return "the status";
    if (!same_text(answer.content_encoding, c->content_encoding))
        return "Content-Encoding";
    /* Compared without a look for null, so the answer must hold a string here even where no range
       is sent. */
    if (strcmp(answer.content_range, c->content_range) != 0)
        return "Content-Range";
    /* The answer gives the location without its leading slash, with a length: "/css/" is expected
       as the four characters "css/". */
    if (c->location != VORTELL_NULL &&
        (answer.location == VORTELL_NULL || answer.location_length != strlen(c->location) - 1 ||
         memcmp(answer.location, c->location + 1, answer.location_length) != 0))
        return "Location";
    if (answer.sends_body != c->sends_body || answer.content_length != c->length)
        return "the body's length";
    /* Compares addresses, not contents: the body must point into the table's own bytes, so
       "bytes=6-11" must give page + 6. It holds for HEAD too, whose length is not 0. */
    if (c->length != 0 && answer.body != c->sent + c->first)
        return "the body";
    if (c->status == 405 && !same_text(answer.allow, "GET, HEAD"))
        return "Allow";
    if (c->content_encoding != VORTELL_NULL && !same_text(answer.vary, "Accept-Encoding"))
        return "Vary";
    return VORTELL_NULL;
}

int main(void)
{
    size_t i;
    int failed = 0;
    /* Goes on after a failure, so that one run names each case that is wrong. */
    for (i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const char *wrong = fault(&cases[i]);
        if (wrong != VORTELL_NULL) {
            printf("%s %s: %s is wrong\n", cases[i].method, cases[i].path, wrong);
            failed = 1;
        }
    }
    return failed;
}
