/* For the table t of "t.h", made with --compress=gzip --compressed-only --etags: prints each
   file's path, size, whether its row keeps its bytes, and what its answer is to each
   Accept-Encoding a client may send (the status and the coding); writes each gzip copy into
   N.gz, N the file's place in the table, and prints its ETag beside its name, for the caller to
   decompress and digest.
     cc keeps_copies_alone.c t.c */
#include <stdio.h>
#include <string.h>

#include "t.h"

static const char* const accepted[] = {"gzip", "gzip;q=0.5, br", "br", "identity", "*;q=0", NULL};

static void answer(const struct vortell_file* file, const char* accept_encoding)
{
    struct vortell_request request;
    struct vortell_answer answer;
    char path[256];
    int status;
    memset(&request, 0, sizeof request);
    sprintf(path, "/%s", file->path);
    request.method = "GET";
    request.method_length = 3;
    request.path = path;
    request.path_length = strlen(path);
    request.accept_encoding = accept_encoding;
    request.accept_encoding_length = accept_encoding != NULL ? strlen(accept_encoding) : 0;
    status = t_answer(&request, &answer);
    printf(" %d", status);
    if (answer.content_encoding != NULL)
        printf(" %s", answer.content_encoding);
    /* What is sent is the file's bytes or its copy's, never a row without bytes. */
    if (status == 200 && answer.content_length != 0 && answer.body == NULL)
        printf(" (no body)");
}

int main(void)
{
    size_t i, way;
    int good = 1;
    for (i = 0; i < t_file_count; ++i) {
        const struct vortell_file *file = &t_files[i], *copy = t_gzip(file);
        printf("%s %u %s:", file->path, (unsigned)file->size,
               file->data != NULL ? "kept" : "copies only");
        answer(file, NULL);
        for (way = 0; accepted[way] != NULL; ++way)
            answer(file, accepted[way]);
        printf("\n");
        /* A file without its bytes has a copy, and no ETag of its own. */
        good &= file->data != NULL || (copy != NULL && t_etag(file) == NULL);
        if (copy != NULL) {
            char name[32];
            FILE* out;
            sprintf(name, "%u.gz", (unsigned)i);
            out = fopen(name, "wb");
            good &= out != NULL && fwrite(copy->data, 1, copy->size, out) == copy->size;
            good &= out != NULL && fclose(out) == 0;
            printf("%s %s\n", name, t_etag(copy));
        }
    }
    puts(good ? "good" : "bad");
    return 0;
}
