/* Asks the table t of "t.h" (of tree/: index.html, docs/index.html and docs/a.css, text that
   compresses, img.bin, which does not, and empty.txt, with --etags --media-types and copies)
   each request of the table REQUESTS (requests.txt beside this), and checks its answer against
   what RFC 9110 gives it: the status, the coding, the range sent, the headers; prints each
   answer that is not, then "good" or "bad".
     cc answers.c t.c && ./a.out requests.txt   (a table with a gzip copy at least) */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "t.h"

/* The copies the table has, of the ways the build made. */
#ifdef VORTELL_t_HAS_GZIP
#define GZIP(file) t_gzip(file)
#else
#define GZIP(file) NULL
#endif
#ifdef VORTELL_t_HAS_BR
#define BR(file) t_br(file)
#else
#define BR(file) NULL
#endif
#ifdef VORTELL_t_HAS_ZSTD
#define ZSTD(file) t_zstd(file)
#else
#define ZSTD(file) NULL
#endif

/* A request of the table and the answer it is given. */
struct request_case {
    const char *method, *path, *accept_encoding, *if_none_match, *range, *if_range;
    int status;
    const char *coding; /* "" for the file's own bytes; "copy" for the best copy it has */
    long first, last;   /* the range sent; -1, -1: all of it */
    int varies;
};

/* A field of a line: NULL for "-", empty for "". */
static const char *field(char *text)
{
    return strcmp(text, "-") == 0 ? NULL : strcmp(text, "\"\"") == 0 ? "" : text;
}

/* The case of a line of the requests' table into *c, its fields in line; 0 where the line is
   no case, -1 where it is not one of ten fields. */
static int read_case(char *line, struct request_case *c)
{
    char *fields[10];
    int n = 0;
    char *at = line;
    line[strcspn(line, "\n")] = '\0';
    if (line[0] == '#' || line[0] == '\0')
        return 0;
    for (; n < 10; ++n) {
        fields[n] = at;
        at = strchr(at, '\t');
        if (at == NULL)
            break;
        *at++ = '\0';
    }
    if (n != 9)
        return -1;
    c->method = fields[0];
    c->path = field(fields[1]);
    c->accept_encoding = field(fields[2]);
    c->if_none_match = field(fields[3]);
    c->range = field(fields[4]);
    c->if_range = field(fields[5]);
    c->status = atoi(fields[6]);
    c->coding = strcmp(fields[7], "-") == 0 ? "" : fields[7];
    c->first = c->last = -1;
    if (strcmp(fields[8], "all") != 0) {
        char *dash = strchr(fields[8] + 1, '-');
        if (fields[8][0] == '-')
            c->first = atol(fields[8]);
        else if (dash == NULL)
            return -1;
        else {
            c->first = atol(fields[8]);
            if (dash[1] != '\0')
                c->last = atol(dash + 1);
        }
    }
    c->varies = strcmp(fields[9], "yes") == 0;
    return c->path != NULL ? 1 : -1;
}

/* The ETag that the answer to the request of c, without its conditions, gives. */
static const char *etag_of(const struct request_case *c)
{
    struct vortell_request request;
    struct vortell_answer answer;
    memset(&request, 0, sizeof request);
    request.method = "GET";
    request.method_length = 3;
    request.path = c->path;
    request.path_length = strlen(c->path);
    request.accept_encoding = c->accept_encoding;
    request.accept_encoding_length = c->accept_encoding ? strlen(c->accept_encoding) : 0;
    t_answer(&request, &answer);
    return answer.etag;
}

/* The text of a condition: "=" the ETag, "W=" it weak, "\"other\", =" after another. */
static const char *condition(const char *text, const struct request_case *c, char *into)
{
    size_t length = text ? strlen(text) : 0;
    int weak;
    if (length == 0 || text[length - 1] != '=')
        return text;
    weak = length >= 2 && text[length - 2] == 'W';
    sprintf(into, "%.*s%s%s", (int)(length - 1 - (size_t)weak), text, weak ? "W/" : "",
            etag_of(c));
    return into;
}

int main(int argc, char **argv)
{
    FILE *table = argc == 2 ? fopen(argv[1], "r") : NULL;
    char line[1024];
    struct request_case read;
    int good = 1, count = 0;
    if (table == NULL) {
        fprintf(stderr, "usage: answers REQUESTS (a table of requests that can be read)\n");
        return 2;
    }
    while (fgets(line, sizeof line, table) != NULL) {
        const struct request_case *c = &read;
        const int kind = read_case(line, &read);
        struct vortell_request request;
        struct vortell_answer answer;
        const struct vortell_file *file, *sent;
        char none_match[200], if_range[200], range[80];
        const char *coding = c->coding;
        long first = c->first, last = c->last;
        int fine;
        if (kind <= 0) {
            if (kind < 0)
                printf("not a case: %s\n", line);
            good &= kind == 0;
            continue;
        }
        ++count;
        memset(&request, 0, sizeof request);
        request.method = c->method;
        request.method_length = strlen(c->method);
        request.path = c->path;
        request.path_length = strlen(c->path);
        request.accept_encoding = c->accept_encoding;
        request.accept_encoding_length = c->accept_encoding ? strlen(c->accept_encoding) : 0;
        request.if_none_match = condition(c->if_none_match, c, none_match);
        request.if_none_match_length = request.if_none_match ? strlen(request.if_none_match) : 0;
        request.range = c->range;
        request.range_length = c->range ? strlen(c->range) : 0;
        request.if_range = condition(c->if_range, c, if_range);
        request.if_range_length = request.if_range ? strlen(request.if_range) : 0;
        t_answer(&request, &answer);
        file = t_find(strcmp(c->path, "/") == 0       ? "index.html"
                      : strcmp(c->path, "/docs/") == 0 ? "docs/index.html"
                                                       : c->path + (c->path[0] == '/'));
        /* The copy the table has: of those that Accept-Encoding takes, br before zstd and gzip. */
        if (strcmp(coding, "copy") == 0)
            coding = BR(file) ? "br" : ZSTD(file) ? "zstd" : "gzip";
        sent = strcmp(coding, "gzip") == 0   ? GZIP(file)
               : strcmp(coding, "br") == 0   ? BR(file)
               : strcmp(coding, "zstd") == 0 ? ZSTD(file)
                                             : file;
        fine = answer.status == c->status;
        fine &= strcmp(answer.content_encoding ? answer.content_encoding : "",
                       c->status == 200 || c->status == 206 || c->status == 416 ? coding : "") ==
                0;
        fine &= (answer.vary != NULL) == c->varies;
        fine &= (answer.allow != NULL) == (c->status == 405);
        fine &= c->status != 301 || (answer.location_length == 5 &&
                                     memcmp(answer.location, "docs/", 5) == 0);
        fine &= answer.sends_body == (strcmp(c->method, "GET") == 0 &&
                                      (c->status == 200 || c->status == 206));
        fine &= (answer.etag != NULL) == (c->status == 200 || c->status == 206 ||
                                          c->status == 304 || c->status == 416);
        fine &= c->status != 304 || (sent != NULL && answer.etag == t_etag(sent));
        if ((c->status == 200 || c->status == 206 || c->status == 416) && sent == NULL) {
            fine = 0;
        } else if (c->status == 200 || c->status == 206 || c->status == 416) {
            fine &= answer.etag == t_etag(sent) && answer.content_type != NULL &&
                    answer.accept_ranges != NULL &&
                    strcmp(answer.content_type, t_type(sent)) == 0 &&
                    strcmp(answer.accept_ranges, "bytes") == 0;
            if (first == -1 && last == -1 && c->status != 416) {
                first = 0;
                last = (long)sent->size - 1;
            } else if (first < 0) {
                first = (long)sent->size + first;
                last = (long)sent->size - 1;
            } else if (last < 0) {
                last = (long)sent->size - 1;
            }
            if (c->status == 416)
                sprintf(range, "bytes */%lu", (unsigned long)sent->size);
            else if (c->status == 206)
                sprintf(range, "bytes %ld-%ld/%lu", first, last, (unsigned long)sent->size);
            else
                range[0] = '\0';
            fine &= strcmp(answer.content_range, range) == 0;
            fine &= c->status == 416
                        ? answer.content_length == 0 && answer.body == NULL
                        : answer.body == sent->data + first &&
                              answer.content_length == (size_t)(last - first + 1);
        } else {
            fine &= answer.content_length == 0 && answer.content_range[0] == '\0';
        }
        if (!fine) {
            good = 0;
            printf("%s %s [%s] [%s] [%s] [%s]: %d %s %s [%s] %lu\n", c->method, c->path,
                   c->accept_encoding ? c->accept_encoding : "-", request.if_none_match ? request.if_none_match : "-",
                   c->range ? c->range : "-", request.if_range ? request.if_range : "-",
                   answer.status, answer.content_encoding ? answer.content_encoding : "-",
                   answer.etag ? answer.etag : "-", answer.content_range,
                   (unsigned long)answer.content_length);
        }
    }
    {
        /* A decoded %00 finds nothing, and a path that is a prefix of one neither. */
        struct vortell_request request;
        struct vortell_answer answer;
        memset(&request, 0, sizeof request);
        request.method = "GET";
        request.method_length = 3;
        request.path = "/index.html\0x";
        request.path_length = 13;
        good &= t_answer(&request, &answer) == 404;
        request.path_length = 6;
        good &= t_answer(&request, &answer) == 404;
    }
    fclose(table);
    good &= count > 0;
    puts(good ? "good" : "bad");
    return !good;
}
