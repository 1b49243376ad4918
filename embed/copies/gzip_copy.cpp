#include <memory>
#include <new>

#include <zlib.h>

#include "copies/compression.h"
#include "hash/sha256.h"

bool gzip_copy(const ReadBytes& read, std::size_t, int level, std::size_t most,
               std::vector<unsigned char>& copy)
{
    copy.clear();
    z_stream stream{};
    // 15 + 16: deflate's widest window, in gzip's header and trailer, which give no name or time,
    // so that the same bytes give the same copy.
    if (deflateInit2(&stream, level, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ends(&stream, deflateEnd);
    const auto piece = std::make_unique<Piece>();
    unsigned char out[65536];
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH && copy.size() <= most;) {
        const std::size_t got = read(piece->bytes);
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = piece->bytes;
        stream.avail_in = static_cast<uInt>(got);  // a piece is far below 4 GB
        do {
            stream.next_out = out;
            stream.avail_out = sizeof out;
            if (deflate(&stream, flush) == Z_STREAM_ERROR)
                throw std::bad_alloc();
            copy.insert(copy.end(), out, out + (sizeof out - stream.avail_out));
        } while (stream.avail_out == 0);
    }
    if (copy.size() <= most)
        return true;
    copy.clear();
    return false;
}

bool gzip_holds(std::span<const unsigned char> copy, std::size_t size, std::string_view sha256)
{
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        throw std::bad_alloc();
    const std::unique_ptr<z_stream, int (*)(z_stream*)> ends(&stream, inflateEnd);
    // zlib takes its input through a pointer that is not const, and only reads it.
    stream.next_in = const_cast<unsigned char*>(copy.data());
    stream.avail_in = static_cast<uInt>(copy.size());  // a copy is far below 4 GB
    Sha256 digest;
    std::size_t total = 0;
    unsigned char out[65536];
    for (int status = Z_OK; status != Z_STREAM_END;) {
        stream.next_out = out;
        stream.avail_out = sizeof out;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END)
            return false;  // damaged, or cut short
        const std::size_t got = sizeof out - stream.avail_out;
        if ((total += got) > size)
            return false;
        add_bytes(digest, {out, got});
    }
    return stream.avail_in == 0 && total == size && sha256_text(digest) == sha256;
}
