/*
 * Makes Brotli copies of a file and proves them again, both as streams through 64 KiB buffers.
 * brotli_copy feeds the encoder piece by piece and gives up once the output passes its limit;
 * brotli_holds decodes a copy, hashing the output as it comes instead of storing it. The two share
 * no state.
 */
#include <memory>
#include <new>

#include <brotli/decode.h>
#include <brotli/encode.h>

#include "copies/compression.h"
#include "hash/sha256.h"

bool brotli_copy(const ReadBytes& read, std::size_t size, int level, std::size_t most,
                 std::vector<unsigned char>& copy)
{
    copy.clear();
    const std::unique_ptr<BrotliEncoderState, void (*)(BrotliEncoderState*)> state(
        BrotliEncoderCreateInstance(nullptr, nullptr, nullptr), BrotliEncoderDestroyInstance);
    if (!state)
        throw std::bad_alloc();
    BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_QUALITY, static_cast<uint32_t>(level));
    BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_LGWIN, BROTLI_DEFAULT_WINDOW);
    // Only a hint, and 32 bits wide: uncapped, a size of 4 GiB would be cast to 0.
    BrotliEncoderSetParameter(state.get(), BROTLI_PARAM_SIZE_HINT,
                              static_cast<uint32_t>(std::min<std::size_t>(size, 1U << 30)));
    const auto piece = std::make_unique<Piece>();
    // The limit is checked between pieces, so copy can pass `most` for a while; exactly `most`
    // bytes still count as fitting.
    while (!BrotliEncoderIsFinished(state.get()) && copy.size() <= most) {
        std::size_t available = read(piece->bytes);
        // A read of 0 bytes is the end of the file; finishing then writes out what the encoder
        // still holds.
        const BrotliEncoderOperation operation =
            available == 0 ? BROTLI_OPERATION_FINISH : BROTLI_OPERATION_PROCESS;
        const uint8_t* next = piece->bytes;
        do {
            unsigned char out[65536];
            std::size_t room = sizeof out;
            uint8_t* into = out;
            if (!BrotliEncoderCompressStream(state.get(), operation, &available, &next, &room,
                                             &into, nullptr))
                throw std::bad_alloc();
            // The encoder moves `into` past what it wrote, perhaps nothing, as it may hold input
            // back.
            copy.insert(copy.end(), out, into);
        } while (available != 0 || BrotliEncoderHasMoreOutput(state.get()));
    }
    if (copy.size() <= most)
        return true;
    copy.clear();
    return false;
}

bool brotli_holds(std::span<const unsigned char> copy, std::size_t size, std::string_view sha256)
{
    const std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
    if (!state)
        throw std::bad_alloc();
    const uint8_t* in = copy.data();
    std::size_t in_left = copy.size(), total = 0;
    Sha256 digest;
    unsigned char out[65536];
    for (BrotliDecoderResult result = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
         result != BROTLI_DECODER_RESULT_SUCCESS;) {
        uint8_t* next = out;
        std::size_t out_left = sizeof out;
        result =
            BrotliDecoderDecompressStream(state.get(), &in_left, &in, &out_left, &next, nullptr);
        // The decoder had the whole copy from the start, so wanting more input means the end is
        // missing.
        if (result == BROTLI_DECODER_RESULT_ERROR ||
            result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT)
            return false;  // damaged, or cut short
        const std::size_t got = sizeof out - out_left;
        // Checked before hashing, so a copy that would unpack to far more stops within one buffer
        // of `size`.
        if ((total += got) > size)
            return false;
        add_bytes(digest, {out, got});
    }
    // Decoding stops at the stream's own end, so bytes after it show up in in_left.
    return in_left == 0 && total == size && sha256_text(digest) == sha256;
}
