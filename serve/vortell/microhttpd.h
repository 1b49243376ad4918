/* Serves a table through libmicrohttpd: every request is answered as the table's _answer gives
   it, the body straight from the table. After a table's header:
     #include "site.h"
     #include <vortell/microhttpd.h>
     static const struct vortell_mhd_table site = {site_answer};
     MHD_start_daemon(MHD_USE_EPOLL_INTERNAL_THREAD, 8080, NULL, NULL,
                      vortell_mhd_handler, (void *)&site,
                      MHD_OPTION_THREAD_POOL_SIZE, 4u, MHD_OPTION_CONNECTION_TIMEOUT, 15u,
                      MHD_OPTION_CONNECTION_LIMIT, 10000u,
                      MHD_OPTION_UNESCAPE_CALLBACK, vortell_mhd_unescape, NULL,
                      MHD_OPTION_END);
   epoll and a pool of threads, so that idle and slow clients take no thread each; a timeout,
   so that a silent one is closed (examples/server/server.c). C99 or later, or C++. */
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

/* Whether a and b are one name, in ASCII's either case, as a header's name is. */
static inline int vortell_mhd_same_name(const char *a, const char *b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if ((*a >= 'A' && *a <= 'Z' ? *a + 32 : *a) != (*b >= 'A' && *b <= 'Z' ? *b + 32 : *b))
            return 0;
    return *a == *b;
}

/* The values of a header the request may send more than once, gathered as one list (RFC 9110,
   5.3): joined holds them where there are two or more, in memory of its own. */
struct vortell_mhd_list {
    const char *name;
    const char *first;
    char *joined;
    size_t length, count;
    int failed;
};

static inline enum MHD_Result vortell_mhd_gather(void *gathering, enum MHD_ValueKind kind,
                                                 const char *key, const char *value)
{
    struct vortell_mhd_list *list = (struct vortell_mhd_list *)gathering;
    size_t more;
    char *grown;
    (void)kind;
    if (key == NULL || value == NULL || !vortell_mhd_same_name(key, list->name))
        return MHD_YES;
    if (list->count++ == 0) {
        list->first = value;
        list->length = strlen(value);
        return MHD_YES;
    }
    if (list->joined == NULL) {
        list->joined = (char *)malloc(list->length + 1);
        if (list->joined == NULL) {
            list->failed = 1;
            return MHD_NO;
        }
        memcpy(list->joined, list->first, list->length + 1);
    }
    more = strlen(value);
    grown = (char *)realloc(list->joined, list->length + 2 + more + 1);
    if (grown == NULL) {
        list->failed = 1;
        return MHD_NO;
    }
    memcpy(grown + list->length, ", ", 2);
    memcpy(grown + list->length + 2, value, more + 1);
    list->length += 2 + more;
    list->joined = grown;
    return MHD_YES;
}

/* A header of the request into *value and *length, NULL where it has none: all its lines as
   one list, in *joined (to be freed) where it came more than once. 0 where memory ran out. */
static inline int vortell_mhd_header(struct MHD_Connection *connection, const char *name,
                                     const char **value, size_t *length, char **joined)
{
    struct vortell_mhd_list list;
    memset(&list, 0, sizeof list);
    list.name = name;
    MHD_get_connection_values(connection, MHD_HEADER_KIND, vortell_mhd_gather, &list);
    *joined = list.joined;
    *value = list.joined != NULL ? list.joined : list.first;
    *length = list.length;
    return !list.failed;
}

/* A response of the length bytes at body, which stay where they are for as long as the daemon
   reads them. Before 0.9.76 the daemon takes a buffer it only reads as void *. */
static inline struct MHD_Response *vortell_mhd_response(size_t length, const void *body)
{
#if MHD_VERSION >= 0x00097600
    return MHD_create_response_from_buffer_static(length, body);
#else
    return MHD_create_response_from_buffer(length, (void *)body, MHD_RESPMEM_PERSISTENT);
#endif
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
    char *joined[4] = {NULL, NULL, NULL, NULL};
    int gathered;
    size_t i;
    memset(&request, 0, sizeof request);
    request.method = method;
    request.method_length = strlen(method);
    request.path = path;
    request.path_length = strlen(path);
    gathered = vortell_mhd_header(connection, "Accept-Encoding", &request.accept_encoding,
                                  &request.accept_encoding_length, &joined[0]) &&
               vortell_mhd_header(connection, "If-None-Match", &request.if_none_match,
                                  &request.if_none_match_length, &joined[1]) &&
               vortell_mhd_header(connection, "Range", &request.range, &request.range_length,
                                  &joined[2]) &&
               vortell_mhd_header(connection, "If-Range", &request.if_range,
                                  &request.if_range_length, &joined[3]);
    if (gathered)
        table->answer(&request, &answer);
    if (gathered && answer.status == 304) {
        /* For a 304 the daemon sends the length of the response it is given, where a 304 may
           say only that of the 200: that of the 200's body, which it does not send. */
        struct vortell_answer whole;
        request.if_none_match = request.range = NULL;
        request.if_none_match_length = request.range_length = 0;
        table->answer(&request, &whole);
        answer.content_length = whole.content_length;
        answer.body = whole.body;
    }
    for (i = 0; i < 4; ++i)
        free(joined[i]);
    if (!gathered)
        return MHD_NO;
    /* The body as it stands in the table; for HEAD, whose length alone is sent, the same. */
    response = vortell_mhd_response(answer.content_length, answer.body);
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

/* Whether the request on connection has the one Host that RFC 9112 (3.2) asks of it: one
   Host field at most, and one in a request of HTTP/1.1 or later (the daemon answers 1.2 as
   1.1). */
static inline int vortell_mhd_host_is_one(struct MHD_Connection *connection, const char *version)
{
    struct vortell_mhd_list hosts;
    memset(&hosts, 0, sizeof hosts);
    hosts.name = "Host";
    MHD_get_connection_values(connection, MHD_HEADER_KIND, vortell_mhd_gather, &hosts);
    free(hosts.joined);
    return hosts.count == 1 || (hosts.count == 0 && (strcmp(version, "HTTP/1.0") == 0 ||
                                                     strcmp(version, "HTTP/0.9") == 0));
}

/* Queues on connection an answer of status and no body. */
static inline enum MHD_Result vortell_mhd_status(struct MHD_Connection *connection,
                                                 unsigned int status)
{
    enum MHD_Result queued;
    struct MHD_Response *response = vortell_mhd_response(0, "");
    if (response == NULL)
        return MHD_NO;
    queued = MHD_queue_response(connection, status, response);
    MHD_destroy_response(response);
    return queued;
}

/* An MHD_AccessHandlerCallback that answers each request from the vortell_mhd_table that its
   first argument points to; a request's own body is read and left. The daemon sends Date. */
static inline enum MHD_Result vortell_mhd_handler(void *table, struct MHD_Connection *connection,
                                                  const char *path, const char *method,
                                                  const char *version, const char *upload_data,
                                                  size_t *upload_data_size, void **state)
{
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
    if (!vortell_mhd_host_is_one(connection, version))
        return vortell_mhd_status(connection, 400);
    return vortell_mhd_answer(connection, (const struct vortell_mhd_table *)table, method, path);
}

#endif
