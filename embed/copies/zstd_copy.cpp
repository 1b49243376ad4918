/*
 * Compresses a file's bytes, pulled piece by piece from a reader, into one zstd frame, and checks
 * that such a frame expands to exactly the file expected. Compressing gives up once the output
 * passes the size allowed, leaving the copy empty. Checking streams the output through a 64 KB
 * buffer into a SHA-256, so the whole file is never held.
 */
#include <memory>
#include <new>

#include <zstd.h>
#include <zstd_errors.h>

#include "copies/compression.h"
#include "hash/sha256.h"

bool zstd_copy(const ReadBytes& read, std::size_t size, int level, std::size_t most,
               std::vector<unsigned char>& copy)
{
    copy.clear();
    const std::unique_ptr<ZSTD_CCtx, std::size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(),
                                                                          ZSTD_freeCCtx);
    if (!context)
        throw std::bad_alloc();
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, level);
    ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
    // The size goes into the frame's header, and zstd fails the frame if the bytes read add up to
    // another.
    ZSTD_CCtx_setPledgedSrcSize(context.get(), size);
    const auto piece = std::make_unique<Piece>();
    for (bool ended = false; !ended && copy.size() <= most;) {
        const std::size_t got = read(piece->bytes);
        const ZSTD_EndDirective directive = got == 0 ? ZSTD_e_end : ZSTD_e_continue;
        ZSTD_inBuffer in{piece->bytes, got, 0};
        std::size_t left = 0;
        // Ending repeats until nothing is left to flush; before that, taking in the whole piece is
        // enough, as its output may wait in the context.
        do {
            unsigned char out[65536];
            ZSTD_outBuffer into{out, sizeof out, 0};
            left = ZSTD_compressStream2(context.get(), &into, &in, directive);
            // Other than memory, only bytes other than the size pledged fail, which the read
            // that gave them says.
            if (ZSTD_isError(left) && ZSTD_getErrorCode(left) == ZSTD_error_memory_allocation)
                throw std::bad_alloc();
            if (ZSTD_isError(left)) {
                copy.clear();
                return false;
            }
            copy.insert(copy.end(), out, out + into.pos);
        } while (directive == ZSTD_e_end ? left != 0 : in.pos < in.size);
        ended = directive == ZSTD_e_end;
    }
    // With `most` at 900, a copy of 900 bytes stays and one of 901 is emptied.
    if (copy.size() <= most)
        return true;
    copy.clear();
    return false;
}

bool zstd_holds(std::span<const unsigned char> copy, std::size_t size, std::string_view sha256)
{
    const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(),
                                                                          ZSTD_freeDCtx);
    if (!context)
        throw std::bad_alloc();
    ZSTD_inBuffer in{copy.data(), copy.size(), 0};
    std::size_t total = 0;
    Sha256 digest;
    unsigned char out[65536];
    for (std::size_t left = 1; left != 0;) {
        ZSTD_outBuffer piece{out, sizeof out, 0};
        left = ZSTD_decompressStream(context.get(), &piece, &in);
        // A full `out` may mean more is waiting, so only input used up with room left counts as
        // cut short.
        if (ZSTD_isError(left) || (left != 0 && in.pos == in.size && piece.pos < piece.size))
            return false;  // damaged, or cut short
        if ((total += piece.pos) > size)
            return false;
        add_bytes(digest, {out, piece.pos});
    }
    // The loop stops at the frame's end, so bytes after it leave in.pos short of in.size.
    return in.pos == in.size && total == size && sha256_text(digest) == sha256;
}
