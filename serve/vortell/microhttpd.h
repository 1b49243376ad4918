/* Serves a table through libmicrohttpd: every request is answered as the table's _answer gives
   it, the body straight from the table. After a table's header:
     #include "site.h"
     #include <vortell/microhttpd.h>
     static const struct vortell_mhd_table site = {site_answer};
     MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD, 8080, NULL, NULL,
                      vortell_mhd_handler, (void *)&site,
                      MHD_OPTION_UNESCAPE_CALLBACK, vortell_mhd_unescape, NULL,
                      MHD_OPTION_END);
   C99 or later, or C++. */
#ifndef VORTELL_MICROHTTPD_H
#define VORTELL_MICROHTTPD_H

#ifndef VORTELL_ANSWER_DECLARED
#error "include the header of a table before <vortell/microhttpd.h>"
#endif

#include <microhttpd.h>
#include <stdlib.h>
#include <string.h>

/* The table a daemon serves: its _answer function. */
struct vortell_mhd_table {
    int (*answer)(const struct vortell_request *request, struct vortell_answer *answer);
};

/* The value of a hexadecimal digit, or -1. */
static inline int vortell_mhd_digit(char c)
{
    return c >= '0' && c <= '9'   ? c - '0'
           : c >= 'a' && c <= 'f' ? c - 'a' + 10
           : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                  : -1;
}

/* The target's %-escapes decoded in place, for MHD_OPTION_UNESCAPE_CALLBACK: the daemon's own
   decoding hands on a %00 as the end of the path, so that /a.html%00x would find a.html. A
   target with a %00 becomes empty, which no table finds (400); one that is not an escape stays. */
static inline size_t vortell_mhd_unescape(void *unused, struct MHD_Connection *connection,
                                          char *target)
{
    size_t from = 0, to = 0;
    (void)unused;
    (void)connection;
    for (; target[from] != '\0'; ++to) {
        const int high = target[from] == '%' ? vortell_mhd_digit(target[from + 1]) : -1;
        const int low = high >= 0 ? vortell_mhd_digit(target[from + 2]) : -1;
        if (low < 0) {
            target[to] = target[from++];
            continue;
        }
        if (high == 0 && low == 0) {
            target[0] = '\0';
            return 0;
        }
        target[to] = (char)(high * 16 + low);
        from += 3;
    }
    target[to] = '\0';
    return to;
}

/* A header of the request into *value and *length, NULL where it has none. */
static inline void vortell_mhd_header(struct MHD_Connection *connection, const char *name,
                                      const char **value, size_t *length)
{
    *value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    *length = *value != NULL ? strlen(*value) : 0;
}

/* Queues on connection the answer of table's _answer to the request of method and path. */
static inline enum MHD_Result vortell_mhd_answer(struct MHD_Connection *connection,
                                                 const struct vortell_mhd_table *table,
                                                 const char *method, const char *path)
{
    struct vortell_request request;
    struct vortell_answer answer;
    struct MHD_Response *response;
    enum MHD_Result queued;
    char *location = NULL;
    memset(&request, 0, sizeof request);
    request.method = method;
    request.method_length = strlen(method);
    request.path = path;
    request.path_length = strlen(path);
    vortell_mhd_header(connection, "Accept-Encoding", &request.accept_encoding,
                       &request.accept_encoding_length);
    vortell_mhd_header(connection, "If-None-Match", &request.if_none_match,
                       &request.if_none_match_length);
    vortell_mhd_header(connection, "Range", &request.range, &request.range_length);
    vortell_mhd_header(connection, "If-Range", &request.if_range, &request.if_range_length);
    table->answer(&request, &answer);
    if (answer.status == 304) {
        /* For a 304 the daemon sends the length of the response it is given, where a 304 may
           say only that of the 200: that of the 200's body, which it does not send. */
        struct vortell_answer whole;
        request.if_none_match = request.range = NULL;
        request.if_none_match_length = request.range_length = 0;
        table->answer(&request, &whole);
        answer.content_length = whole.content_length;
        answer.body = whole.body;
    }
    /* The body as it stands in the table; for HEAD, whose length alone is sent, the same.
       Before 0.9.76 the daemon takes a buffer it only reads as void *. */
#if MHD_VERSION >= 0x00097600
    response = MHD_create_response_from_buffer_static(answer.content_length, answer.body);
#else
    response = MHD_create_response_from_buffer(answer.content_length, (void *)answer.body,
                                               MHD_RESPMEM_PERSISTENT);
#endif
    if (response == NULL)
        return MHD_NO;
    if (answer.location != NULL) {
        location = (char *)malloc(answer.location_length + 2);
        if (location == NULL) {
            MHD_destroy_response(response);
            return MHD_NO;
        }
        location[0] = '/';
        memcpy(location + 1, answer.location, answer.location_length);
        location[answer.location_length + 1] = '\0';
    }
    {
        const char *const names[] = {"Content-Type", "ETag",  "Content-Encoding", "Vary",
                                     "Accept-Ranges", "Allow", "Content-Range",    "Location"};
        const char *const values[] = {answer.content_type,
                                      answer.etag,
                                      answer.content_encoding,
                                      answer.vary,
                                      answer.accept_ranges,
                                      answer.allow,
                                      answer.content_range[0] != '\0' ? answer.content_range : NULL,
                                      location};
        size_t i;
        for (i = 0; i < sizeof names / sizeof names[0]; ++i)
            if (values[i] != NULL &&
                MHD_add_response_header(response, names[i], values[i]) != MHD_YES) {
                free(location);
                MHD_destroy_response(response);
                return MHD_NO;
            }
    }
    free(location);
    queued = MHD_queue_response(connection, (unsigned int)answer.status, response);
    MHD_destroy_response(response);
    return queued;
}

/* An MHD_AccessHandlerCallback that answers each request from the vortell_mhd_table that its
   first argument points to; a request's own body is read and left. */
static inline enum MHD_Result vortell_mhd_handler(void *table, struct MHD_Connection *connection,
                                                  const char *path, const char *method,
                                                  const char *version, const char *upload_data,
                                                  size_t *upload_data_size, void **state)
{
    (void)version;
    (void)upload_data;
    /* The first call is for the headers alone: a response queued then closes the connection. */
    if (*state == NULL) {
        *state = table;
        return MHD_YES;
    }
    if (*upload_data_size != 0) {
        *upload_data_size = 0;
        return MHD_YES;
    }
    return vortell_mhd_answer(connection, (const struct vortell_mhd_table *)table, method, path);
}

#endif
