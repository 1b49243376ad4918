#include "file_table_writer.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <vector>

#include "answer_writer.h"
#include "c_rules.h"
#include "c_text.h"

namespace {

constexpr std::string_view struct_declaration =
    R"c(/* A file embedded by vortell, under its path: relative to the base folder, with / between
   its parts. Its data is NULL where its table keeps only its compressed copies. */
struct vortell_file {
    const char *path;
    const unsigned char *data;
    size_t size;
};
)c";

// Guarded in a header, which a program may include with the headers of other tables; a source
// holds it once.
constexpr std::string_view struct_guard = "VORTELL_FILE_DECLARED";

constexpr std::string_view table_declaration = R"c(
/* Sorted by path, byte by byte. */
extern const struct vortell_file @t@_files[];
extern const size_t @t@_file_count;
/* The file at path, or NULL where the table has none or path is NULL. */
const struct vortell_file *@t@_find(const char *path);
/* The same of the length bytes at path, a path that a server holds with its length: one with a
   0 byte among them (a %00 decoded) finds none. */
const struct vortell_file *@t@_find_n(const char *path, size_t length);
/* The files under folder, a path of the table with or without its last / ("css/" or "css"), or
   every file for "": a run of the sorted table, *count files from the one returned; NULL and
   0 where there is none or folder is NULL. */
const struct vortell_file *@t@_list(const char *folder, size_t *count);
)c";

constexpr std::string_view column_declaration =
    R"c(/* Each file's @meaning@, in the table's order, and that of file: a file, or a copy of one, that
   this table gave; NULL for NULL and for any other. */
extern const char *const @t@_@plural@[];
const char *@t@_@one@(const struct vortell_file *file);
)c";

constexpr std::string_view copies_declaration =
    R"c(/* Each file's copy compressed as @way@, for Content-Encoding: @way@, in the table's order, where
   it is @margin@% smaller; and that of file, a file this table gave, or NULL where it has none,
   for NULL and for any other (a copy has no copy). */
extern const struct vortell_file @t@_@way@_files[];
const struct vortell_file *@t@_@way@(const struct vortell_file *file);
)c";

// Every lookup beside the table takes what the table handed out, a file, a copy or a file read
// from disk, and finds its place by its path; any other pointer gives NULL.
constexpr std::string_view place_lookup = R"c(
/* The place in the table of file, which the table gave: one of its files@kinds@; -1 for NULL
   and for any other. */
static ptrdiff_t vortell_@t@_place(const struct vortell_file *file)
{
    const struct vortell_file *found =
        file == VORTELL_NULL ? VORTELL_NULL : vortell_@t@_at(file->path);
    ptrdiff_t i;
    if (found == VORTELL_NULL)
        return -1;
    i = found - @t@_files;
    return file == found@others@ ? i : -1;
}
)c";

constexpr std::string_view copies_lookup = R"c(
const struct vortell_file *@t@_@way@(const struct vortell_file *file)
{
    const ptrdiff_t i = vortell_@t@_place(file);
    return i < 0 || file != &@t@_files[i] || @t@_@way@_files[i].data == VORTELL_NULL
               ? VORTELL_NULL
               : &@t@_@way@_files[i];
}
)c";

constexpr std::string_view column_lookup = R"c(
const char *@t@_@one@(const struct vortell_file *file)
{
    const ptrdiff_t i = vortell_@t@_place(file);
    return i < 0 ? VORTELL_NULL : @t@_@plural@[i];
}
)c";

// A column of the bytes, the ETag: a copy has its own, of the copy's bytes, and so has a file
// read from disk, of the bytes read.
constexpr std::string_view column_of_bytes_lookup = R"c(
const char *@t@_@one@(const struct vortell_file *file)
{
    const ptrdiff_t i = vortell_@t@_place(file);
    if (i < 0)
        return VORTELL_NULL;@others@
    return @t@_@plural@[i];
}
)c";

// A table whose files are read from disk: each time a file is found, its bytes as they are now,
// from where the build read it, so that a program being developed shows an edited file without
// a build. The table, its lists and its files' names keep the bytes of the build; what find
// gives has the ETag of the bytes read (their SHA-256, as the built table's) and no compressed
// copies.
// Each read is kept while the program runs, never changed, so what an earlier find gave stays
// whole; bytes read again unchanged are not kept twice. Safe on any number of threads, as a
// server calls it; a FIFO put where a file was is never waited for.
constexpr std::string_view disk_reading = R"c(
static const char *const vortell_@t@_sources[] = {
@sources@};

/* A read of a file: its bytes and their ETag; each file's reads, the newest first. */
struct vortell_@t@_reading {
    struct vortell_file file;
    const struct vortell_@t@_reading *earlier;
    char etag[72]; /* a 0 after its 66 characters, and room to a multiple of 8 */
};

/* SHA-256 (FIPS 180-4), for the ETag of the bytes read, as the built table's is. */
static const unsigned long vortell_@t@_rounds[64] = {
    0x428a2f98UL, 0x71374491UL, 0xb5c0fbcfUL, 0xe9b5dba5UL, 0x3956c25bUL, 0x59f111f1UL,
    0x923f82a4UL, 0xab1c5ed5UL, 0xd807aa98UL, 0x12835b01UL, 0x243185beUL, 0x550c7dc3UL,
    0x72be5d74UL, 0x80deb1feUL, 0x9bdc06a7UL, 0xc19bf174UL, 0xe49b69c1UL, 0xefbe4786UL,
    0x0fc19dc6UL, 0x240ca1ccUL, 0x2de92c6fUL, 0x4a7484aaUL, 0x5cb0a9dcUL, 0x76f988daUL,
    0x983e5152UL, 0xa831c66dUL, 0xb00327c8UL, 0xbf597fc7UL, 0xc6e00bf3UL, 0xd5a79147UL,
    0x06ca6351UL, 0x14292967UL, 0x27b70a85UL, 0x2e1b2138UL, 0x4d2c6dfcUL, 0x53380d13UL,
    0x650a7354UL, 0x766a0abbUL, 0x81c2c92eUL, 0x92722c85UL, 0xa2bfe8a1UL, 0xa81a664bUL,
    0xc24b8b70UL, 0xc76c51a3UL, 0xd192e819UL, 0xd6990624UL, 0xf40e3585UL, 0x106aa070UL,
    0x19a4c116UL, 0x1e376c08UL, 0x2748774cUL, 0x34b0bcb5UL, 0x391c0cb3UL, 0x4ed8aa4aUL,
    0x5b9cca4fUL, 0x682e6ff3UL, 0x748f82eeUL, 0x78a5636fUL, 0x84c87814UL, 0x8cc70208UL,
    0x90befffaUL, 0xa4506cebUL, 0xbef9a3f7UL, 0xc67178f2UL};
#define VORTELL_RIGHT(x, n) ((((x) >> (n)) | ((x) << (32 - (n)))) & 0xffffffffUL)

/* Takes the 64 bytes at block into state. */
static void vortell_@t@_sha_block(unsigned long *state, const unsigned char *block)
{
    unsigned long w[64], v[8];
    int i;
    for (i = 0; i < 16; ++i)
        w[i] = VORTELL_CAST(unsigned long, block[4 * i]) << 24 |
               VORTELL_CAST(unsigned long, block[4 * i + 1]) << 16 |
               VORTELL_CAST(unsigned long, block[4 * i + 2]) << 8 |
               VORTELL_CAST(unsigned long, block[4 * i + 3]);
    for (i = 16; i < 64; ++i)
        w[i] = (w[i - 16] + (VORTELL_RIGHT(w[i - 15], 7) ^ VORTELL_RIGHT(w[i - 15], 18) ^
                             (w[i - 15] >> 3)) +
                w[i - 7] + (VORTELL_RIGHT(w[i - 2], 17) ^ VORTELL_RIGHT(w[i - 2], 19) ^
                            (w[i - 2] >> 10))) &
               0xffffffffUL;
    for (i = 0; i < 8; ++i)
        v[i] = state[i];
    for (i = 0; i < 64; ++i) {
        const unsigned long one =
            (v[7] + (VORTELL_RIGHT(v[4], 6) ^ VORTELL_RIGHT(v[4], 11) ^ VORTELL_RIGHT(v[4], 25)) +
             ((v[4] & v[5]) ^ (~v[4] & v[6])) + vortell_@t@_rounds[i] + w[i]) &
            0xffffffffUL;
        const unsigned long two =
            ((VORTELL_RIGHT(v[0], 2) ^ VORTELL_RIGHT(v[0], 13) ^ VORTELL_RIGHT(v[0], 22)) +
             ((v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]))) &
            0xffffffffUL;
        v[7] = v[6];
        v[6] = v[5];
        v[5] = v[4];
        v[4] = (v[3] + one) & 0xffffffffUL;
        v[3] = v[2];
        v[2] = v[1];
        v[1] = v[0];
        v[0] = (one + two) & 0xffffffffUL;
    }
    for (i = 0; i < 8; ++i)
        state[i] = (state[i] + v[i]) & 0xffffffffUL;
}

/* The SHA-256 of the length bytes at data, in hexadecimal and in quotes, into etag. */
static void vortell_@t@_sha256(const unsigned char *data, size_t length, char *etag)
{
    static const char digits[] = "0123456789abcdef";
    unsigned long state[8] = {0x6a09e667UL, 0xbb67ae85UL, 0x3c6ef372UL, 0xa54ff53aUL,
                              0x510e527fUL, 0x9b05688cUL, 0x1f83d9abUL, 0x5be0cd19UL};
    unsigned char block[64];
    size_t done = 0, left, i, rest = length >> 5;
    for (; length - done >= 64; done += 64)
        vortell_@t@_sha_block(state, data + done);
    left = length - done;
    memcpy(block, data + done, left);
    block[left++] = 0x80;
    if (left > 56) {
        memset(block + left, 0, 64 - left);
        vortell_@t@_sha_block(state, block);
        left = 0;
    }
    memset(block + left, 0, 64 - left);
    /* The length in bits, in the last 8 bytes, the highest first. */
    block[63] = VORTELL_CAST(unsigned char, (length & 0x1fu) << 3);
    for (i = 62; i >= 56; --i, rest >>= 8)
        block[i] = VORTELL_CAST(unsigned char, rest & 0xffu);
    vortell_@t@_sha_block(state, block);
    etag[0] = '"';
    for (i = 0; i < 64; ++i)
        etag[1 + i] = digits[(state[i / 8] >> (28 - 4 * (i % 8))) & 15];
    etag[65] = '"';
    etag[66] = '\0';
}
static const struct vortell_@t@_reading *vortell_@t@_read[@slots@];

#ifdef _WIN32
static SRWLOCK vortell_@t@_lock = SRWLOCK_INIT;
static void vortell_@t@_hold(void)
{
    AcquireSRWLockExclusive(&vortell_@t@_lock);
}
static void vortell_@t@_let_go(void)
{
    ReleaseSRWLockExclusive(&vortell_@t@_lock);
}
#else
static pthread_mutex_t vortell_@t@_lock = PTHREAD_MUTEX_INITIALIZER;
static void vortell_@t@_hold(void)
{
    pthread_mutex_lock(&vortell_@t@_lock);
}
static void vortell_@t@_let_go(void)
{
    pthread_mutex_unlock(&vortell_@t@_lock);
}
#endif

/* The bytes of the regular file at source, and a 0 after them, in memory of their own, their
   number in *length; NULL where they cannot be read. */
static unsigned char *vortell_@t@_load(const char *source, size_t *length)
{
    unsigned char *data = VORTELL_NULL;
#ifdef _WIN32
    long size;
    FILE *in = fopen(source, "rb");
    if (in == VORTELL_NULL)
        return VORTELL_NULL;
    if (fseek(in, 0, SEEK_END) == 0 && (size = ftell(in)) >= 0 && fseek(in, 0, SEEK_SET) == 0) {
        *length = VORTELL_CAST(size_t, size);
        data = VORTELL_CAST(unsigned char *, malloc(*length + 1));
    }
    if (data != VORTELL_NULL && (fread(data, 1, *length, in) != *length || getc(in) != EOF)) {
        free(data);
        data = VORTELL_NULL;
    }
    fclose(in);
#else
    /* Opened without waiting, as a FIFO's open would wait for a writer, then looked at. */
    struct stat info;
    size_t got = 0;
    ssize_t part = 1;
    unsigned char end;
    const int in = open(source, O_RDONLY | O_NONBLOCK);
    if (in < 0)
        return VORTELL_NULL;
    if (fstat(in, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0) {
        *length = VORTELL_CAST(size_t, info.st_size);
        data = VORTELL_CAST(unsigned char *, malloc(*length + 1));
    }
    /* A read that a signal cuts short is taken again. */
    while (data != VORTELL_NULL && got < *length && part > 0)
        if ((part = read(in, data + got, *length - got)) > 0)
            got += VORTELL_CAST(size_t, part);
        else if (part < 0 && errno == EINTR)
            part = 1;
    if (data != VORTELL_NULL && (got != *length || read(in, &end, 1) != 0)) {
        free(data);
        data = VORTELL_NULL;
    }
    close(in);
#endif
    if (data != VORTELL_NULL)
        data[*length] = 0;
    return data;
}

/* The file at place i of the table, read from disk now, or NULL where it cannot be read; one
   that the build read from a pipe or a device, as the build read it. */
static const struct vortell_file *vortell_@t@_read_file(ptrdiff_t i)
{
    struct vortell_@t@_reading *reading;
    const struct vortell_@t@_reading *newest;
    size_t length = 0;
    unsigned char *data;
    if (vortell_@t@_sources[i][0] == '\0')
        return &@t@_files[i];
    data = vortell_@t@_load(vortell_@t@_sources[i], &length);
    reading = VORTELL_CAST(struct vortell_@t@_reading *, malloc(sizeof *reading));
    if (data == VORTELL_NULL || reading == VORTELL_NULL) {
        free(data);
        free(reading);
        return VORTELL_NULL;
    }
    vortell_@t@_sha256(data, length, reading->etag);
    reading->file.path = @t@_files[i].path;
    reading->file.data = data;
    reading->file.size = length;
    vortell_@t@_hold();
    newest = vortell_@t@_read[i];
    if (newest != VORTELL_NULL && newest->file.size == length &&
        memcmp(newest->file.data, data, length) == 0) {
        vortell_@t@_let_go();
        free(data);
        free(reading);
        return &newest->file;
    }
    reading->earlier = newest;
    vortell_@t@_read[i] = reading;
    vortell_@t@_let_go();
    return &reading->file;
}

const struct vortell_file *@t@_find_n(const char *path, size_t length)
{
    const struct vortell_file *file = vortell_@t@_at_n(path, length);
    return file == VORTELL_NULL ? VORTELL_NULL : vortell_@t@_read_file(file - @t@_files);
}

const struct vortell_file *@t@_find(const char *path)
{
    const struct vortell_file *file = vortell_@t@_at(path);
    return file == VORTELL_NULL ? VORTELL_NULL : vortell_@t@_read_file(file - @t@_files);
}
)c";

// What the lookups beside a table read from disk tell a read by.
constexpr std::string_view disk_reading_of = R"c(
/* The read that file is of the file at place i, or NULL. */
static const struct vortell_@t@_reading *vortell_@t@_reading_of(const struct vortell_file *file,
                                                               ptrdiff_t i)
{
    const struct vortell_@t@_reading *reading;
    vortell_@t@_hold();
    for (reading = vortell_@t@_read[i]; reading != VORTELL_NULL; reading = reading->earlier)
        if (&reading->file == file)
            break;
    vortell_@t@_let_go();
    return reading;
}
)c";

constexpr std::string_view embedded_find = R"c(
const struct vortell_file *@t@_find_n(const char *path, size_t length)
{
    return vortell_@t@_at_n(path, length);
}

const struct vortell_file *@t@_find(const char *path)
{
    return vortell_@t@_at(path);
}
)c";

// C++ has its own null pointer and casts, which its strictest warnings ask for.
constexpr std::string_view null_definition = R"c(
#if defined(__cplusplus) && (__cplusplus >= 201103L || \
                              (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))
#define VORTELL_NULL nullptr
#else
#define VORTELL_NULL NULL
#endif
#ifndef VORTELL_CAST
#ifdef __cplusplus
#define VORTELL_CAST(type, value) static_cast<type>(value)
#else
#define VORTELL_CAST(type, value) ((type)(value))
#endif
#endif
)c";

constexpr std::string_view table_lookup = R"c(@count@

#define VORTELL_BYTE(path, i, shift) \
    (VORTELL_CAST(unsigned long, VORTELL_CAST(unsigned char, (path)[i])) << (shift))
/* The four bytes at path, the first lowest: in a function of its own, a compiler reads them at
   once. */
static unsigned long vortell_@t@_word(const char *path)
{
    return VORTELL_BYTE(path, 0, 0) | VORTELL_BYTE(path, 1, 8) | VORTELL_BYTE(path, 2, 16) |
           VORTELL_BYTE(path, 3, 24);
}
#define VORTELL_WORD(path, i) vortell_@t@_word((path) + (i))
#define VORTELL_STEP(lane, word, factor) \
    ((((((lane) << 5) | ((lane) >> 27)) ^ (word)) * (factor)) & 0xffffffffUL)

/* A hash of the length bytes at path in 32 bits: eight bytes a step in two lanes, the last
   eight as a step of their own, mixed at the end so that every byte moves the low bits that
   choose a place. */
static unsigned long vortell_@t@_hash(const char *path, size_t length)
{
    unsigned long low = VORTELL_CAST(unsigned long, length) & 0xffffffffUL, high = 0, hash;
    size_t i;
    for (i = 0; i + 8 < length; i += 8) {
        low = VORTELL_STEP(low, VORTELL_WORD(path, i), 0x9e3779b1UL);
        high = VORTELL_STEP(high, VORTELL_WORD(path, i + 4), 0x85ebca77UL);
    }
    if (length >= 8) {
        low = VORTELL_STEP(low, VORTELL_WORD(path, length - 8), 0x9e3779b1UL);
        high = VORTELL_STEP(high, VORTELL_WORD(path, length - 4), 0x85ebca77UL);
    } else {
        for (i = 0; i < length; ++i)
            if (i < 4)
                low ^= VORTELL_BYTE(path, i, 8 * i);
            else
                high ^= VORTELL_BYTE(path, i, 8 * (i - 4));
        low = VORTELL_STEP(low, 0, 0x9e3779b1UL);
        high = VORTELL_STEP(high, 0, 0x85ebca77UL);
    }
    hash = low ^ (((high << 16) | (high >> 16)) & 0xffffffffUL);
    hash ^= hash >> 16;
    hash = (hash * 0x85ebca6bUL) & 0xffffffffUL;
    hash ^= hash >> 13;
    hash = (hash * 0xc2b2ae35UL) & 0xffffffffUL;
    return hash ^ (hash >> 16);
}

/* The file at the length bytes at path in the table, or NULL: where their hash points among
   the places of the index, or at a place after it. */
static const struct vortell_file *vortell_@t@_at_n(const char *path, size_t length)
{
    size_t place;
    if (path == VORTELL_NULL)
        return VORTELL_NULL;
    for (place = vortell_@t@_hash(path, length) & @mask@; vortell_@t@_index[place] != 0; place = (place + 1) & @mask@) {
        const size_t file = vortell_@t@_index[place] - 1u;
        if (vortell_@t@_lengths[file] == length && memcmp(@t@_files[file].path, path, length) == 0)
            return &@t@_files[file];
    }
    return VORTELL_NULL;
}

/* The file at path in the table, or NULL. */
static const struct vortell_file *vortell_@t@_at(const char *path)
{
    return path == VORTELL_NULL ? VORTELL_NULL : vortell_@t@_at_n(path, strlen(path));
}

/* Where path stands against the files under the folder that is the length bytes of folder:
   before them (< 0), among them (0) or after them (> 0). */
static int vortell_@t@_against(const char *path, const char *folder, size_t length)
{
    const int order = strncmp(path, folder, length);
    if (order != 0 || length == 0 || folder[length - 1] == '/')
        return order;
    return strncmp(path + length, "/", 1);
}

const struct vortell_file *@t@_list(const char *folder, size_t *count)
{
    size_t first = 0, end, high = @t@_file_count, length;
    if (count != VORTELL_NULL)
        *count = 0;
    if (folder == VORTELL_NULL || count == VORTELL_NULL)
        return VORTELL_NULL;
    length = strlen(folder);
    while (first < high) {
        const size_t middle = first + (high - first) / 2;
        if (vortell_@t@_against(@t@_files[middle].path, folder, length) < 0)
            first = middle + 1;
        else
            high = middle;
    }
    end = first;
    high = @t@_file_count;
    while (end < high) {
        const size_t middle = end + (high - end) / 2;
        if (vortell_@t@_against(@t@_files[middle].path, folder, length) <= 0)
            end = middle + 1;
        else
            high = middle;
    }
    *count = end - first;
    return end > first ? &@t@_files[first] : VORTELL_NULL;
}
)c";

// MSVC says its standard in _MSVC_LANG; its __cplusplus stays 199711L unless asked. The views
// of any table are declared once, whatever tables a program includes.
constexpr std::string_view views = R"c(
#ifdef __cplusplus
#if defined(_MSVC_LANG) && _MSVC_LANG > __cplusplus
#define VORTELL_CPLUSPLUS _MSVC_LANG
#else
#define VORTELL_CPLUSPLUS __cplusplus
#endif
#endif

#if defined(__cplusplus) && VORTELL_CPLUSPLUS >= 201703L
#include <string_view>
#if VORTELL_CPLUSPLUS >= 202002L
#include <span>
#endif
@opening@namespace vortell {
/* The bytes of a file of a table as text, empty where file is null or its bytes are not kept. */
inline std::string_view text(const vortell_file *file) noexcept
{
    return file && file->data ? std::string_view(reinterpret_cast<const char *>(file->data),
                                                 file->size)
                              : std::string_view();
}
#if VORTELL_CPLUSPLUS >= 202002L
/* The bytes of a file of a table, empty where file is null or its bytes are not kept. */
inline std::span<const unsigned char> bytes(const vortell_file *file) noexcept
{
    return file && file->data ? std::span<const unsigned char>(file->data, file->size)
                              : std::span<const unsigned char>();
}
#endif
/* The file at path among the count files of a table, or null. */
inline const vortell_file *find(const vortell_file *files, size_t count,
                                std::string_view path) noexcept
{
    size_t low = 0, high = count;
    while (low < high) {
        const size_t middle = low + (high - low) / 2;
        const int order = path.compare(files[middle].path);
        if (order == 0)
            return &files[middle];
        if (order < 0)
            high = middle;
        else
            low = middle + 1;
    }
    return nullptr;
}
#if VORTELL_CPLUSPLUS >= 202002L
namespace detail {
/* Where path stands against the files under folder: before them (< 0), among them (0) or after
   them (> 0). */
inline int against(std::string_view path, std::string_view folder) noexcept
{
    const int order = path.compare(0, folder.size(), folder);
    if (order != 0 || folder.empty() || folder.back() == '/')
        return order;
    return path.size() == folder.size() ? -1 : path.compare(folder.size(), 1, "/");
}
}
/* The files under folder among the count files of a table, as the table's _list gives them. */
inline std::span<const vortell_file> list(const vortell_file *files, size_t count,
                                          std::string_view folder) noexcept
{
    size_t first = 0, high = count;
    while (first < high) {
        const size_t middle = first + (high - first) / 2;
        if (detail::against(files[middle].path, folder) < 0)
            first = middle + 1;
        else
            high = middle;
    }
    size_t end = first;
    high = count;
    while (end < high) {
        const size_t middle = end + (high - end) / 2;
        if (detail::against(files[middle].path, folder) <= 0)
            end = middle + 1;
        else
            high = middle;
    }
    return std::span<const vortell_file>(files + first, end - first);
}
#endif
}
@closing@)c";

// The answer to a request, for C++: each header as a view, empty where the request has none.
constexpr std::string_view answer_view = R"c(
/* The answer of @t@_answer to a request whose method, path and headers are views, each header
   empty where the request has none. */
inline int @t@_answer(std::string_view method, std::string_view path,
                      std::string_view accept_encoding, std::string_view if_none_match,
                      std::string_view range, std::string_view if_range,
                      vortell_answer &answer) noexcept
{
    vortell_request request = {
        method.data(), method.size(), path.data(), path.size(),
        accept_encoding.empty() ? nullptr : accept_encoding.data(), accept_encoding.size(),
        if_none_match.empty() ? nullptr : if_none_match.data(), if_none_match.size(),
        range.empty() ? nullptr : range.data(), range.size(),
        if_range.empty() ? nullptr : if_range.data(), if_range.size()};
    return @t@_answer(&request, &answer);
}
)c";

constexpr std::string_view table_views = R"c(
/* The bytes of the file at path, empty where the table has none. */
inline std::string_view @t@_text(std::string_view path) noexcept
{
    return vortell::text(@t@_find_n(path.data(), path.size()));
}
#if VORTELL_CPLUSPLUS >= 202002L
inline std::span<const unsigned char> @t@_bytes(std::string_view path) noexcept
{
    return vortell::bytes(@t@_find_n(path.data(), path.size()));
}
/* The files under folder, as @t@_list(folder, &count) gives them. */
inline std::span<const vortell_file> @t@_list(std::string_view folder) noexcept
{
    return vortell::list(@t@_files, @t@_file_count, folder);
}
#endif
)c";

// The same, where find reads the files from disk.
constexpr std::string_view table_views_read = R"c(
/* The bytes of the file at path, as they are on disk now, empty where the table has none. */
inline std::string_view @t@_text(std::string_view path)
{
    return vortell::text(@t@_find_n(path.data(), path.size()));
}
#if VORTELL_CPLUSPLUS >= 202002L
inline std::span<const unsigned char> @t@_bytes(std::string_view path)
{
    return vortell::bytes(@t@_find_n(path.data(), path.size()));
}
/* The files under folder, as @t@_list(folder, &count) gives them. */
inline std::span<const vortell_file> @t@_list(std::string_view folder) noexcept
{
    return vortell::list(@t@_files, @t@_file_count, folder);
}
#endif
)c";

constexpr std::string_view file_views = R"c(inline std::string_view @n@_text() noexcept
{
    return std::string_view(reinterpret_cast<const char *>(@n@), @n@_size);
}
#if VORTELL_CPLUSPLUS >= 202002L
inline std::span<const unsigned char> @n@_bytes() noexcept
{
    return std::span<const unsigned char>(@n@, @n@_size);
}
#endif
)c";

// What a source of the table includes: what files read from disk are read with too.
void put_includes(std::FILE* out, const TableForm& form)
{
    if (form.from_disk != nullptr)
        put(out, "#if defined(_MSC_VER) && !defined(_CRT_SECURE_NO_WARNINGS)\n"
                 "#define _CRT_SECURE_NO_WARNINGS\n"
                 "#endif\n"
                 "#include <stdio.h>\n"
                 "#include <stdlib.h>\n"
                 "#ifdef _WIN32\n"
                 "#ifndef WIN32_LEAN_AND_MEAN\n"
                 "#define WIN32_LEAN_AND_MEAN\n"
                 "#endif\n"
                 "#include <windows.h>\n"
                 "#else\n"
                 "#include <errno.h>\n"
                 "#include <fcntl.h>\n"
                 "#include <pthread.h>\n"
                 "#include <sys/stat.h>\n"
                 "#include <unistd.h>\n"
                 "#endif\n");
    put(out, "#include <string.h>\n");
}

// The declarations that the header and the sources share, in an extern "C" block.
void declare_table(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form,
                   bool in_header)
{
    const std::string_view table = form.table;
    put(out, c_opening);
    if (in_header)
        put(out, shared_opening(struct_guard));
    put(out, struct_declaration);
    if (in_header)
        put(out, shared_closing(struct_guard));
    write_template(out, table_declaration, {{"t", table}});
    for (const TableColumn& column : form.columns)
        write_template(out, column_declaration,
                       {{"t", table},
                        {"one", column.one},
                        {"plural", column.plural},
                        {"meaning", column.meaning}});
    for (const TableCopies& copies : form.copies)
        write_template(
            out, copies_declaration,
            {{"t", table}, {"way", copies.way}, {"margin", std::to_string(copies.margin)}});
    declare_answer(out, form, in_header);
    for (const TableEntry& entry : entries)
        if (!entry.name.empty())
            declare_array(out, entry.name);
}

// The name of the array of the copy in `way` of the entry at `index`.
std::string copy_name(std::size_t index, std::string_view table, std::string_view way)
{
    // The entries' own end in a digit, so no table's ever takes one of these.
    return "vortell_" + std::string(table) + "_" + std::to_string(index) + "_" + std::string(way);
}

// Each array that only the table reaches, which the assembler or the object defines.
void declare_internal(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    // The rows that point to the entries' own are in the object with them.
    for (std::size_t i = 0; i < entries.size() && !form.rows_in_object; ++i)
        if (entries[i].name.empty() && entries[i].held)
            write_template(out, "extern const unsigned char @n@[];\n",
                           {{"n", array_name(entries[i], i, form.table)}});
    for (const CopyArray& array : copy_arrays(form))
        write_template(out, "extern const unsigned char @n@[];\n", {{"n", array.name}});
    if (form.etags_in_object)
        write_template(out, "extern const char @n@[];\n", {{"n", etag_text_name(form.table)}});
}

// The ETags of `form` in the order etag_text gives them: each file's, then each way's copies'
// (empty where a file has no copy).
std::vector<const std::vector<std::string>*> etag_lists(const TableForm& form)
{
    std::vector<const std::vector<std::string>*> lists;
    for (const TableColumn& column : form.columns)
        if (column.of_the_bytes)
            lists.push_back(column.texts);
    for (const TableCopies& copies : form.copies)
        if (copies.etags != nullptr)
            lists.push_back(copies.etags);
    return lists;
}

// The C of an ETag: a string, or where the ETags are in the object, a pointer into them at
// `offset`, which it moves past the ETag; NULL for an empty one.
std::string etag_expression(const TableForm& form, const std::string& etag, std::size_t& offset)
{
    if (etag.empty())
        return "VORTELL_NULL";
    if (!form.etags_in_object)
        return c_string(etag);
    const std::string expression = etag_text_name(form.table) + " + " + std::to_string(offset);
    offset += etag.size() + 1;
    return expression;
}

// The hash of `path` in 32 bits, as the table's lookup takes it (vortell_<table>_hash).
std::uint32_t path_hash(std::string_view path)
{
    const auto byte = [&](std::size_t i) {
        return std::uint32_t{static_cast<unsigned char>(path[i])};
    };
    const auto word = [&](std::size_t i) {
        return byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
    };
    const auto step = [](std::uint32_t lane, std::uint32_t bytes, std::uint32_t factor) {
        return (std::rotl(lane, 5) ^ bytes) * factor;
    };
    const std::size_t length = path.size();
    auto low = static_cast<std::uint32_t>(length);
    std::uint32_t high = 0;
    std::size_t i = 0;
    for (; i + 8 < length; i += 8) {
        low = step(low, word(i), 0x9e3779b1u);
        high = step(high, word(i + 4), 0x85ebca77u);
    }
    if (length >= 8) {
        low = step(low, word(length - 8), 0x9e3779b1u);
        high = step(high, word(length - 4), 0x85ebca77u);
    } else {
        for (i = 0; i < length; ++i)
            (i < 4 ? low : high) ^= byte(i) << (8 * (i % 4));
        low = step(low, 0, 0x9e3779b1u);
        high = step(high, 0, 0x85ebca77u);
    }
    std::uint32_t hash = low ^ std::rotl(high, 16);
    hash ^= hash >> 16;
    hash *= 0x85ebca6bu;
    hash ^= hash >> 13;
    hash *= 0xc2b2ae35u;
    return hash ^ (hash >> 16);
}

// The C type of an index of `width` bytes.
const char* index_type(std::size_t width)
{
    return width == 1 ? "unsigned char" : width == 2 ? "unsigned short" : "unsigned long";
}

// Writes the table's index, and the length of each path, which its lookup reads, and returns the
// count of places; where the rows are in the object, declares them and returns 0.
std::size_t write_index(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    // Any width of long: only the type is written here.
    const char* type = index_type(index_width(entries.size(), sizeof(long)));
    if (form.rows_in_object) {
        write_template(out,
                       "extern const @type@ vortell_@t@_index[];\n"
                       "extern const size_t vortell_@t@_lengths[];\n"
                       "extern const size_t vortell_@t@_mask;\n",
                       {{"type", type}, {"t", form.table}});
        return 0;
    }
    const std::vector<std::uint64_t> places = index_places(entries);
    write_template(out, "\nstatic const @type@ vortell_@t@_index[@places@] = {",
                   {{"type", type}, {"t", form.table}, {"places", std::to_string(places.size())}});
    for (std::size_t i = 0; i < places.size(); ++i)
        std::fprintf(out, "%s%llu,", i % 16 == 0 ? "\n    " : " ",
                     static_cast<unsigned long long>(places[i]));
    write_template(out, "\n};\nstatic const size_t vortell_@t@_lengths[] = {", {{"t", form.table}});
    for (std::size_t i = 0; i < entries.size(); ++i)
        std::fprintf(out, "%s%zu,", i % 16 == 0 ? "\n    " : " ", entries[i].path.size());
    put(out, entries.empty() ? "\n    0\n};\n" : "\n};\n");
    return places.size();
}

// The table itself and its lookup; the arrays are defined before it.
void define_table(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    const std::string_view table = form.table;
    put(out, null_definition);
    if (!form.rows_in_object) {
        write_template(out, "const struct vortell_file @t@_files[] = {\n", {{"t", table}});
        for (std::size_t i = 0; i < entries.size(); ++i)
            std::fprintf(out, "    {%s, %s, %zu},\n", c_string(entries[i].path).c_str(),
                         entries[i].held ? array_name(entries[i], i, table).c_str()
                                         : "VORTELL_NULL",
                         entries[i].size);
        // C takes no array of size 0: an empty table holds one entry that is never found.
        if (entries.empty())
            put(out, "    {\"\", VORTELL_NULL, 0},\n");
        put(out, "};\n");
    }
    const std::size_t places = write_index(out, entries, form);
    // Where the object holds the rows it holds their count and the index's mask too, so that
    // the source is the same for any files of a folder.
    write_template(out, table_lookup,
                   {{"t", table},
                    {"count", form.rows_in_object
                                  ? ""
                                  : "const size_t " + std::string(table) +
                                        "_file_count = " + std::to_string(entries.size()) + ";"},
                    {"mask", form.rows_in_object ? "vortell_" + std::string(table) + "_mask"
                                                 : std::to_string(places - 1) + "u"}});
    // Where the files are read from disk, find reads them, and the lookups beside the table find
    // a file's place by its path.
    const bool read = form.from_disk != nullptr;
    if (!read) {
        write_template(out, embedded_find, {{"t", table}});
    } else {
        std::string sources;
        for (const TableEntry& entry : entries)
            sources += "    " + c_string((*form.from_disk)[entry.file]) + ",\n";
        if (entries.empty())
            sources = "    \"\",\n";
        write_template(out, disk_reading,
                       {{"t", table},
                        {"sources", sources},
                        {"slots", std::to_string(std::max<std::size_t>(entries.size(), 1))}});
    }
    // What else than a file of the table a lookup beside it may be given (`kind`), how it tells
    // one (`is_it`, of file at place i), and its own ETag, where it has one.
    std::string kinds, others, etags_of_others;
    const auto other = [&](const std::string& kind, const std::string& is_it,
                           const std::string& etag) {
        kinds += ", " + kind;
        others += " || " + is_it;
        if (!etag.empty())
            etags_of_others += "\n    if (" + is_it + ")\n        return " + etag + ";";
    };
    const std::string prefix = "vortell_" + std::string(table) + "_";
    for (const TableCopies& copies : form.copies) {
        const std::string way(copies.way);
        other("its copy in " + way, "file == &" + std::string(table) + "_" + way + "_files[i]",
              copies.etags != nullptr ? prefix + way + "_etags[i]" : "");
    }
    if (read)
        other("a read of one", prefix + "reading_of(file, i) != VORTELL_NULL",
              prefix + "reading_of(file, i)->etag");
    if (read && (!form.columns.empty() || !form.copies.empty()))
        write_template(out, disk_reading_of, {{"t", table}});
    if (!form.columns.empty() || !form.copies.empty())
        write_template(out, place_lookup, {{"t", table}, {"kinds", kinds}, {"others", others}});
    // Where the copies' ETags start among those in the object: after the files' own.
    std::size_t offset = 0;
    for (const TableColumn& column : form.columns)
        if (column.of_the_bytes && form.etags_in_object)
            for (const std::string& etag : *column.texts)
                if (!etag.empty())
                    offset += etag.size() + 1;
    for (const TableCopies& copies : form.copies) {
        write_template(out, "\nconst struct vortell_file @t@_@way@_files[] = {\n",
                       {{"t", table}, {"way", copies.way}});
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::size_t size = (*copies.bytes)[i].size();
            std::fprintf(out, "    {%s, %s, %zu},\n", c_string(entries[i].path).c_str(),
                         size == 0 ? "VORTELL_NULL" : copy_name(i, table, copies.way).c_str(),
                         size);
        }
        if (entries.empty())
            put(out, "    {\"\", VORTELL_NULL, 0},\n");
        put(out, "};\n");
        if (copies.etags != nullptr) {
            write_template(out, "static const char *const vortell_@t@_@way@_etags[] = {\n",
                           {{"t", table}, {"way", copies.way}});
            for (std::size_t i = 0; i < entries.size(); ++i)
                write_template(out, "    @text@,\n",
                               {{"text", etag_expression(form, (*copies.etags)[i], offset)}});
            if (entries.empty())
                put(out, "    VORTELL_NULL,\n");
            put(out, "};\n");
        }
        write_template(out, copies_lookup, {{"t", table}, {"way", copies.way}});
    }
    for (const TableColumn& column : form.columns) {
        write_template(out, "\nconst char *const @t@_@plural@[] = {\n",
                       {{"t", table}, {"plural", column.plural}});
        std::size_t at_the_files = 0;
        for (const std::string& text : *column.texts)
            write_template(out, "    @text@,\n",
                           {{"text", column.of_the_bytes ? etag_expression(form, text, at_the_files)
                                                         : c_string(text)}});
        if (column.texts->empty())
            put(out, "    VORTELL_NULL,\n");
        put(out, "};\n");
        write_template(out, column.of_the_bytes ? column_of_bytes_lookup : column_lookup,
                       {{"t", table},
                        {"one", column.one},
                        {"plural", column.plural},
                        {"others", etags_of_others}});
    }
    define_answer(out, form);
}

}  // namespace

void write_table_source(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form,
                        const EntryBytes& bytes)
{
    put(out, written_by);
    put_includes(out, form);
    declare_table(out, entries, form, false);
    put(out, "\n");
    if (form.align > 1)
        define_alignment(out);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& entry = entries[i];
        if (!entry.held)
            continue;
        define_array(out, array_name(entry, i, form.table), entry.size, bytes(entry), form.style,
                     form.align, form.nul, entry.name.empty());
        if (!entry.name.empty())
            define_size(out, entry.name, entry.size);
    }
    for (const CopyArray& array : copy_arrays(form))
        define_array(out, array.name, array.bytes.size(), read_from(array.bytes), form.style,
                     form.align, form.nul, true);
    define_table(out, entries, form);
    put(out, c_closing);
}

void write_table_assembler_source(std::FILE* out, std::span<const TableEntry> entries,
                                  std::string_view bytes_path, std::string_view copy_digest,
                                  const TableForm& form)
{
    put(out, written_by);
    put_includes(out, form);
    declare_table(out, entries, form, false);
    declare_internal(out, entries, form);
    define_table(out, entries, form);
    put(out, c_closing);
    put(out, "\n");
    // A table without files has no array for the assembler to define.
    if (entries.empty())
        return;
    put(out, copy_digest_statement(copy_digest));
    const auto named = [](const TableEntry& entry) { return !entry.name.empty(); };
    const std::vector<CopyArray> copies = copy_arrays(form);
    put_assembler_macros(
        out, {.hidden = !std::all_of(entries.begin(), entries.end(), named) || !copies.empty(),
              .visible = std::any_of(entries.begin(), entries.end(), named)});
    const std::string copy = quoted_twice(bytes_path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TableEntry& entry = entries[i];
        if (!entry.held)
            continue;
        // An array without a name of its own is global, so that link-time optimisation may put
        // the table and its bytes apart, yet hidden.
        put_assembler_array(out, {.name = array_name(entry, i, form.table),
                                  .copy = copy,
                                  .offset = entry.offset,
                                  .size = entry.size,
                                  .align = form.align,
                                  .nul = form.nul,
                                  .hidden = entry.name.empty(),
                                  .with_size = !entry.name.empty()});
    }
    std::size_t copied = 0;
    for (const TableEntry& entry : entries)
        copied += held_size(entry);
    for (const CopyArray& array : copies)
        put_assembler_array(out, {.name = array.name,
                                  .copy = copy,
                                  .offset = copied + array.offset,
                                  .size = array.bytes.size(),
                                  .align = form.align,
                                  .nul = form.nul,
                                  .hidden = true,
                                  .with_size = false});
}

void write_table_object_source(std::FILE* out, std::span<const TableEntry> entries,
                               const TableForm& form)
{
    put(out, written_by);
    put_includes(out, form);
    declare_table(out, entries, form, false);
    declare_internal(out, entries, form);
    for (const TableEntry& entry : entries)
        if (!entry.name.empty())
            define_size(out, entry.name, entry.size);
    define_table(out, entries, form);
    put(out, c_closing);
}

std::vector<std::uint64_t> index_places(std::span<const TableEntry> entries)
{
    std::size_t count = 1;
    while (count < 2 * entries.size())
        count *= 2;
    std::vector<std::uint64_t> places(count, 0);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::size_t place = path_hash(entries[i].path) & (count - 1);
        while (places[place] != 0)
            place = (place + 1) & (count - 1);
        places[place] = i + 1;
    }
    return places;
}

std::size_t index_width(std::size_t files, std::size_t long_width)
{
    return files < 255 ? 1 : files < 65535 ? 2 : long_width;
}

TableObjectArrays table_object_arrays(std::span<const TableEntry> entries, std::string_view table,
                                      std::size_t first, std::size_t pointer,
                                      std::size_t long_width, bool big_endian)
{
    const std::string prefix = "vortell_" + std::string(table) + "_";
    TableObjectArrays made;
    const auto add = [&](std::string name, std::vector<unsigned char> bytes, bool internal,
                         std::size_t width) {
        made.arrays.push_back({std::move(name), bytes.size(), internal, true, {}, width});
        made.bytes.push_back(std::move(bytes));
    };
    std::vector<unsigned char> paths;
    std::vector<std::uint64_t> lengths, offsets;
    for (const TableEntry& entry : entries) {
        offsets.push_back(paths.size());
        paths.insert(paths.end(), entry.path.begin(), entry.path.end());
        paths.push_back(0);
        lengths.push_back(entry.path.size());
    }
    // An empty table holds one row, of the empty path, that is never found.
    if (entries.empty()) {
        paths.push_back(0);
        lengths.push_back(0);
        offsets.push_back(0);
    }
    const std::vector<std::uint64_t> places = index_places(entries);
    const std::size_t width = index_width(entries.size(), long_width);
    add(prefix + "paths", std::move(paths), true, 1);
    add(prefix + "index", integers_of(places, width, big_endian), true, width);
    add(prefix + "lengths", integers_of(lengths, pointer, big_endian), true, pointer);
    const std::uint64_t count = entries.size(), mask = places.size() - 1;
    add(prefix + "mask", integers_of({&mask, 1}, pointer, big_endian), true, pointer);
    add(std::string(table) + "_file_count", integers_of({&count, 1}, pointer, big_endian), false,
        pointer);
    // Each row: the path, the bytes (none of an empty table's row) and their size.
    std::vector<std::uint64_t> words;
    std::vector<ObjectPointer> pointers;
    std::size_t array = 0;  // the entries' arrays: those of the entries the table keeps bytes of
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::uint64_t row = 3 * i * pointer;
        pointers.push_back({row, first, offsets[i]});
        if (i < entries.size() && entries[i].held)
            pointers.push_back({row + pointer, array++, 0});
        words.insert(words.end(), {0, 0, i < entries.size() ? entries[i].size : 0});
    }
    add(std::string(table) + "_files", integers_of(words, pointer, big_endian), false, pointer);
    made.arrays.back().pointers = std::move(pointers);
    return made;
}

std::string array_name(const TableEntry& entry, std::size_t index, std::string_view table)
{
    // One without a name of its own is internal to the table's object.
    return entry.name.empty() ? "vortell_" + std::string(table) + "_" + std::to_string(index)
                              : entry.name;
}

std::vector<CopyArray> copy_arrays(const TableForm& form)
{
    std::vector<CopyArray> arrays;
    std::size_t offset = 0;
    for (const TableCopies& copies : form.copies) {
        for (std::size_t i = 0; i < copies.bytes->size(); ++i) {
            const std::vector<unsigned char>& bytes = (*copies.bytes)[i];
            if (bytes.empty())
                continue;
            arrays.push_back({copy_name(i, form.table, copies.way), bytes, offset});
            offset += bytes.size();
        }
    }
    return arrays;
}

void write_table_header(std::FILE* out, std::span<const TableEntry> entries, const TableForm& form)
{
    const std::string_view table = form.table;
    const std::string guard = header_guard("TABLE", table);
    put(out, written_by);
    write_template(out, "#ifndef @guard@\n#define @guard@\n\n", {{"guard", guard}});
    // What this table has beside its files, for code written for more forms of it than one:
    // each column (ETAGS, TYPES) and each way of its copies (GZIP, BR, ZSTD), in the table's own
    // case, as its guard is.
    std::vector<std::string> features;
    for (const TableColumn& column : form.columns)
        features.push_back(std::string(column.plural));
    for (const TableCopies& copies : form.copies)
        features.push_back(std::string(copies.way));
    if (!features.empty())
        put(out, "/* What the table has beside its files. */\n");
    for (std::string& feature : features) {
        for (char& c : feature)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        write_template(out, "#define VORTELL_@t@_HAS_@feature@ 1\n",
                       {{"t", table}, {"feature", feature}});
    }
    if (form.compressed_only)
        write_template(out,
                       "/* Of a file that has a compressed copy, the copies alone: its data is "
                       "NULL, and so is its ETag. */\n#define VORTELL_@t@_COMPRESSED_ONLY 1\n",
                       {{"t", table}});
    if (!features.empty() || form.compressed_only)
        put(out, "\n");
    declare_table(out, entries, form, true);
    put(out, c_closing);
    write_template(out, views,
                   {{"opening", shared_opening("VORTELL_VIEWS_DECLARED")},
                    {"closing", shared_closing("VORTELL_VIEWS_DECLARED")}});
    write_template(out, form.from_disk != nullptr ? table_views_read : table_views, {{"t", table}});
    write_template(out, answer_view, {{"t", table}});
    for (const TableEntry& entry : entries)
        if (!entry.name.empty())
            write_template(out, file_views, {{"n", entry.name}});
    put(out, "#endif\n\n#endif\n");
}

std::string etag_text_name(std::string_view table)
{
    return "vortell_" + std::string(table) + "_etag_text";
}

std::string etag_text(const TableForm& form)
{
    std::string text;
    for (const std::vector<std::string>* etags : etag_lists(form))
        for (const std::string& etag : *etags)
            if (!etag.empty())
                text.append(etag).push_back('\0');
    return text;
}

std::vector<std::string> table_names(std::string_view table)
{
    std::vector<std::string> names;
    for (const std::string_view suffix : table_suffixes)
        names.push_back(std::string(table) + std::string(suffix));
    return names;
}

std::vector<std::string> entry_names(std::string_view name)
{
    std::vector<std::string> names{std::string(name)};
    for (const std::string_view suffix : file_suffixes)
        names.push_back(std::string(name) + std::string(suffix));
    return names;
}
