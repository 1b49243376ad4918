#include "answer_writer.h"

#include <algorithm>
#include <string>

#include "c_text.h"

namespace {

constexpr std::string_view answer_types = R"c(
/* A request as a server holds it, for a table's _answer: each text with its length, and NULL
   for a header the request does not have. The path is the request's target as the server
   decoded it, from its first / (or in the absolute form, http://host/path), without its
   query. */
struct vortell_request {
    const char *method;
    size_t method_length;
    const char *path;
    size_t path_length;
    const char *accept_encoding;
    size_t accept_encoding_length;
    const char *if_none_match;
    size_t if_none_match_length;
    const char *range;
    size_t range_length;
    const char *if_range;
    size_t if_range_length;
};

/* The answer to a request, as RFC 9110 gives it: the status, each header that it has (NULL: not
   sent), and the bytes of the body, which point into the table. */
struct vortell_answer {
    const char *content_type;
    const char *etag;
    const char *content_encoding;
    const char *vary;
    const char *accept_ranges;
    const char *allow;
    /* With 301, Location: a / and then location_length bytes from here. */
    const char *location;
    size_t location_length;
    /* The body, content_length bytes from here, which follows the headers where sends_body. */
    const unsigned char *body;
    /* Content-Length, which every answer but a 304 sends: for HEAD, that of GET's body. */
    size_t content_length;
    int status;
    int sends_body;
    /* With 206 and 416, Content-Range; else empty. */
    char content_range[80];
};
)c";

constexpr std::string_view answer_declaration =
    R"c(/* The answer of this table to request, into answer, which it returns the status of: a GET or
   HEAD of a file (a folder's index.html for the folder with its last /, a 301 to it without), in
   the coding that Accept-Encoding weighs highest of those it has a copy in, with its ETag and
   304 where If-None-Match names it, one range of it where Range asks for one (206, or 416 where
   it is outside the file; If-Range of another or a weak ETag, several ranges or a range that is
   not one are answered whole); 400 for a path without its first /, 404 for one the table does
   not have (a part that is empty, . or .. never leaves the table), 405 for another method of
   RFC 9110 (or PATCH) and 501 for one it does not know, 406 for a file kept only in codings
   that Accept-Encoding accepts none of. */
int @t@_answer(const struct vortell_request *request, struct vortell_answer *answer);
)c";

// The helpers, the ways of the table's copies, and the function. A header's list is read as
// RFC 9110 writes one: items between commas, spaces and tabs around them.
constexpr std::string_view answer_definition = R"c(
/* Whether the length bytes at text are, in any case, those of word (lowercase). */
static int vortell_@t@_is(const char *text, size_t length, const char *word)
{
    size_t i;
    for (i = 0; i < length; ++i) {
        const int c = VORTELL_CAST(unsigned char, text[i]);
        if (word[i] == '\0' || (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != word[i])
            return 0;
    }
    return word[length] == '\0';
}

/* The next item of the list at *text, its *length left, without the spaces and tabs around it,
   into *item and *item_length; 0 where none is left. */
static int vortell_@t@_item(const char **text, size_t *length, const char **item,
                            size_t *item_length)
{
    while (*length != 0) {
        size_t end = 0;
        const char *start = *text;
        while (end < *length && start[end] != ',')
            ++end;
        *text = start + end + (end < *length ? 1 : 0);
        *length -= end + (end < *length ? 1 : 0);
        while (end != 0 && (*start == ' ' || *start == '\t')) {
            ++start;
            --end;
        }
        while (end != 0 && (start[end - 1] == ' ' || start[end - 1] == '\t'))
            --end;
        if (end != 0) {
            *item = start;
            *item_length = end;
            return 1;
        }
    }
    return 0;
}

/* The weight, in thousandths, that Accept-Encoding's items give the coding named by word (or
   "*"), -1 where none names it; a weight that is not one is 0. */
static int vortell_@t@_weight(const struct vortell_request *request, const char *word)
{
    const char *text = request->accept_encoding, *item;
    size_t length = request->accept_encoding_length, item_length;
    while (text != VORTELL_NULL && vortell_@t@_item(&text, &length, &item, &item_length)) {
        size_t coding = 0, i;
        int weight = 1000;
        while (coding < item_length && item[coding] != ';' && item[coding] != ' ' &&
               item[coding] != '\t')
            ++coding;
        if (!vortell_@t@_is(item, coding, word))
            continue;
        i = coding;
        while (i < item_length && item[i] != ';')
            ++i;
        if (i < item_length) {
            size_t at = i + 1, digits = 0;
            while (at < item_length && (item[at] == ' ' || item[at] == '\t'))
                ++at;
            if (item_length - at < 2 || (item[at] != 'q' && item[at] != 'Q') || item[at + 1] != '=')
                return 0;
            at += 2;
            if (at < item_length && (item[at] == '0' || item[at] == '1')) {
                weight = (item[at] - '0') * 1000;
                ++at;
                if (at < item_length && item[at] == '.')
                    for (++at; at < item_length && digits < 3 && item[at] >= '0' &&
                               item[at] <= '9';
                         ++at, ++digits)
                        weight += (item[at] - '0') * (digits == 0 ? 100 : digits == 1 ? 10 : 1);
            } else {
                return 0;
            }
            if (at != item_length || weight > 1000)
                return 0;
        }
        return weight;
    }
    return -1;
}

/* Whether the list at text names etag, or is *: each entity tag compared weakly, so that W/ is
   left out, or strongly where strong, so that a W/ or another tag is not it. */
static int vortell_@t@_names(const char *text, size_t length, const char *etag, int strong)
{
    const char *item;
    size_t item_length;
    while (text != VORTELL_NULL && vortell_@t@_item(&text, &length, &item, &item_length)) {
        if (!strong && item_length == 1 && item[0] == '*')
            return 1;
        if (item_length > 2 && item[0] == 'W' && item[1] == '/') {
            if (strong)
                continue;
            item += 2;
            item_length -= 2;
        }
        if (etag != VORTELL_NULL && item_length == strlen(etag) &&
            memcmp(item, etag, item_length) == 0)
            return 1;
    }
    return 0;
}

/* The number of the digits at text, up to end, into *value, as many as there are, at most
   (size_t)-1; the count of digits read. */
static size_t vortell_@t@_number(const char *text, size_t end, size_t *value)
{
    size_t i;
    *value = 0;
    for (i = 0; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        const size_t digit = VORTELL_CAST(size_t, text[i] - '0');
        *value = *value > (VORTELL_CAST(size_t, -1) - digit) / 10 ? VORTELL_CAST(size_t, -1)
                                                                   : *value * 10 + digit;
    }
    return i;
}

/* The one range of Range in a representation of size bytes, into *first and *last: 1 where it
   has one within it, 0 where it is outside it (416), -1 where Range asks for no one range
   that can be read (several, another unit, not a range), which is answered whole. */
static int vortell_@t@_range(const struct vortell_request *request, size_t size, size_t *first,
                             size_t *last)
{
    const char *text = request->range, *item, *other;
    size_t length = request->range_length, item_length, other_length, dash, read;
    if (length < 6 || !vortell_@t@_is(text, 6, "bytes="))
        return -1;
    text += 6;
    length -= 6;
    if (!vortell_@t@_item(&text, &length, &item, &item_length) ||
        vortell_@t@_item(&text, &length, &other, &other_length))
        return -1;
    dash = 0;
    while (dash < item_length && item[dash] != '-')
        ++dash;
    if (dash == item_length)
        return -1;
    if (dash == 0) {
        size_t suffix;
        read = vortell_@t@_number(item + 1, item_length - 1, &suffix);
        if (read == 0 || read != item_length - 1)
            return -1;
        if (suffix == 0 || size == 0)
            return 0;
        *first = suffix < size ? size - suffix : 0;
        *last = size - 1;
        return 1;
    }
    if (vortell_@t@_number(item, dash, first) != dash)
        return -1;
    *last = VORTELL_CAST(size_t, -1);
    if (dash + 1 < item_length) {
        read = vortell_@t@_number(item + dash + 1, item_length - dash - 1, last);
        if (read != item_length - dash - 1 || *last < *first)
            return -1;
    }
    if (*first >= size)
        return 0;
    if (*last >= size)
        *last = size - 1;
    return 1;
}

/* Writes value in decimal at *at, which it moves past it. */
static void vortell_@t@_decimal(char **at, size_t value)
{
    char digits[24];
    size_t count = 0;
    do {
        digits[count++] = VORTELL_CAST(char, '0' + VORTELL_CAST(int, value % 10));
        value /= 10;
    } while (value != 0);
    while (count != 0)
        *(*at)++ = digits[--count];
}

/* Where the path of the table's file i stands against the length bytes of path followed by the
   more bytes of ending, byte by byte as the table is sorted: before (< 0), at (0) or after. */
static int vortell_@t@_order(size_t i, const char *path, size_t length, const char *ending,
                             size_t more)
{
    const char *other = @t@_files[i].path;
    const size_t other_length = vortell_@t@_lengths[i];
    int order = memcmp(other, path, other_length < length ? other_length : length);
    if (order != 0 || other_length < length)
        return order != 0 ? order : -1;
    order = memcmp(other + length, ending, other_length - length < more ? other_length - length
                                                                         : more);
    if (order != 0)
        return order;
    return other_length - length < more ? -1 : other_length - length > more ? 1 : 0;
}

/* The file at the length bytes of path, then those of ending (NULL: none), or NULL: the two
   are sought among the sorted paths as they are, never joined, so that the answer holds no
   buffer whose size a path could change. */
static const struct vortell_file *vortell_@t@_joined(const char *path, size_t length,
                                                     const char *ending)
{
    const size_t more = ending == VORTELL_NULL ? 0 : strlen(ending);
    size_t low = 0, high = @t@_file_count;
    if (more == 0)
        return @t@_find_n(path, length);
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int order = vortell_@t@_order(middle, path, length, ending, more);
        if (order == 0)
            return @t@_find_n(@t@_files[middle].path, length + more);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return VORTELL_NULL;
}

/* Whether the length bytes at method are a method of RFC 9110 or PATCH, as they are spelled:
   one a server knows, but for the files of a table does not take (405), where any other it does
   not know (501). */
static int vortell_@t@_known(const char *method, size_t length)
{
    static const char *const known[] = {"POST", "PUT",   "DELETE", "CONNECT",
                                        "OPTIONS", "TRACE", "PATCH", VORTELL_NULL};
    size_t i;
    for (i = 0; method != VORTELL_NULL && known[i] != VORTELL_NULL; ++i)
        if (strlen(known[i]) == length && memcmp(known[i], method, length) == 0)
            return 1;
    return 0;
}

/* The length bytes at *path without the scheme and host of the absolute form, http://host/path,
   which a server must take (RFC 9112, 3.2.2): from the first / after the host, or / where there
   is none; any other as it is. */
static void vortell_@t@_origin_form(const char **path, size_t *length)
{
    static const char *const schemes[] = {"http://", "https://"};
    size_t i, at;
    for (i = 0; i < 2; ++i) {
        for (at = 0; at < *length && schemes[i][at] != '\0' &&
                     ((*path)[at] | 0x20) == schemes[i][at];
             ++at) {
        }
        if (schemes[i][at] != '\0')
            continue;
        while (at < *length && (*path)[at] != '/')
            ++at;
        if (at == *length) {
            *path = "/";
            *length = 1;
        } else {
            *path += at;
            *length -= at;
        }
        return;
    }
}

/* The copies the table has, in the order that a tie of weights takes them, then the file's. */
static const struct {
    const char *coding;
    const struct vortell_file *(*copy)(const struct vortell_file *);
} vortell_@t@_codings[] = {
@codings@};

int @t@_answer(const struct vortell_request *request, struct vortell_answer *answer)
{
    const struct vortell_file *file, *sent, *folder_index = VORTELL_NULL;
    const char *path = request->path;
    size_t length = request->path_length, i, first = 0, last = 0;
    int best = -1, ranged = -1, kept;
    char *at;
    memset(answer, 0, sizeof *answer);
    if (request->method == VORTELL_NULL ||
        !((request->method_length == 3 && memcmp(request->method, "GET", 3) == 0) ||
          (request->method_length == 4 && memcmp(request->method, "HEAD", 4) == 0))) {
        if (!vortell_@t@_known(request->method, request->method_length))
            return answer->status = 501;
        answer->allow = "GET, HEAD";
        return answer->status = 405;
    }
    if (path != VORTELL_NULL)
        vortell_@t@_origin_form(&path, &length);
    if (path == VORTELL_NULL || length == 0 || path[0] != '/')
        return answer->status = 400;
    ++path;
    --length;
    file = length == 0 || path[length - 1] == '/'
               ? vortell_@t@_joined(path, length, "index.html")
               : vortell_@t@_joined(path, length, VORTELL_NULL);
    if (file == VORTELL_NULL && length != 0 && path[length - 1] != '/')
        folder_index = vortell_@t@_joined(path, length, "/index.html");
    if (folder_index != VORTELL_NULL) {
        answer->location = folder_index->path;
        answer->location_length = length + 1;
        return answer->status = 301;
    }
    if (file == VORTELL_NULL)
        return answer->status = 404;
    /* The coding: of those the file has a copy in, the one weighed highest, the first of a
       tie; the file's own bytes where none is weighed above them (by identity, or *), or where
       the request names neither, where none it names has a weight above 0.
       A file whose own bytes the table does not keep is sent as a copy, the first it has where
       the request has no Accept-Encoding, and not at all where it accepts none of them. */
    sent = file;
    kept = file->data != VORTELL_NULL || file->size == 0;
    if (request->accept_encoding != VORTELL_NULL) {
        const int any = vortell_@t@_weight(request, "*");
        best = vortell_@t@_weight(request, "identity");
        if (best < 0)
            best = any < 0 ? 1 : any;
        if (!kept)
            best = 0;
        for (i = 0; vortell_@t@_codings[i].copy != VORTELL_NULL; ++i) {
            const struct vortell_file *copy = vortell_@t@_codings[i].copy(file);
            int weight = vortell_@t@_weight(request, vortell_@t@_codings[i].coding);
            /* x-gzip is gzip (RFC 9110, 8.4.1.3), where gzip itself is not named. */
            if (weight < 0 && strncmp(vortell_@t@_codings[i].coding, "gzip", 5) == 0)
                weight = vortell_@t@_weight(request, "x-gzip");
            if (weight < 0)
                weight = any;
            if (copy != VORTELL_NULL && weight > 0 && weight >= best &&
                (sent == file || weight > best)) {
                best = weight;
                sent = copy;
                answer->content_encoding = vortell_@t@_codings[i].coding;
            }
        }
    } else if (!kept) {
        for (i = 0; vortell_@t@_codings[i].copy != VORTELL_NULL && sent == file; ++i)
            if (vortell_@t@_codings[i].copy(file) != VORTELL_NULL) {
                sent = vortell_@t@_codings[i].copy(file);
                answer->content_encoding = vortell_@t@_codings[i].coding;
            }
    }
    for (i = 0; vortell_@t@_codings[i].copy != VORTELL_NULL; ++i)
        if (vortell_@t@_codings[i].copy(file) != VORTELL_NULL)
            answer->vary = "Accept-Encoding";
    if (sent == file && !kept)
        return answer->status = 406;
    answer->etag = @etag@;
    answer->sends_body = request->method_length == 3;
    if (request->if_none_match != VORTELL_NULL &&
        vortell_@t@_names(request->if_none_match, request->if_none_match_length, answer->etag,
                          0)) {
        /* What a cache updates by, and no more of the representation. */
        answer->sends_body = 0;
        answer->content_encoding = VORTELL_NULL;
        return answer->status = 304;
    }
    answer->content_type = @type@;
    answer->accept_ranges = "bytes";
    answer->body = sent->data;
    answer->content_length = sent->size;
    answer->status = 200;
    if (request->range != VORTELL_NULL &&
        (request->if_range == VORTELL_NULL ||
         vortell_@t@_names(request->if_range, request->if_range_length, answer->etag, 1)))
        ranged = vortell_@t@_range(request, sent->size, &first, &last);
    if (ranged < 0)
        return answer->status;
    at = answer->content_range;
    memcpy(at, "bytes ", 6);
    at += 6;
    if (ranged == 0) {
        *at++ = '*';
        answer->body = VORTELL_NULL;
        answer->content_length = 0;
        answer->sends_body = 0;
        answer->status = 416;
    } else {
        vortell_@t@_decimal(&at, first);
        *at++ = '-';
        vortell_@t@_decimal(&at, last);
        answer->body = sent->data + first;
        answer->content_length = last - first + 1;
        answer->status = 206;
    }
    *at++ = '/';
    vortell_@t@_decimal(&at, sent->size);
    *at = '\0';
    return answer->status;
}
)c";

}  // namespace

void declare_answer(std::FILE* out, const TableForm& form, bool in_header)
{
    if (in_header)
        put(out, "#ifndef VORTELL_ANSWER_DECLARED\n#define VORTELL_ANSWER_DECLARED");
    put(out, answer_types);
    if (in_header)
        put(out, "#endif\n");
    write_template(out, answer_declaration, {{"t", form.table}});
}

void define_answer(std::FILE* out, const TableForm& form)
{
    // br, zstd and gzip, the order of what they save, as the copies of a table have them.
    std::string codings;
    for (const std::string_view way : {"br", "zstd", "gzip"})
        for (const TableCopies& copies : form.copies)
            if (copies.way == way)
                codings += "    {\"" + std::string(way) + "\", " + std::string(form.table) + "_" +
                           std::string(way) + "},\n";
    codings += "    {VORTELL_NULL, VORTELL_NULL},\n";
    bool etags = false, types = false;
    for (const TableColumn& column : form.columns) {
        etags = etags || column.one == "etag";
        types = types || column.one == "type";
    }
    const std::string table(form.table);
    write_template(out, answer_definition,
                   {{"t", table},
                    {"codings", codings},
                    {"etag", etags ? table + "_etag(sent)" : "VORTELL_NULL"},
                    {"type", types ? table + "_type(sent)" : "VORTELL_NULL"}});
}
