/*
 * Lays out an object's arrays as a stream of bytes and prepares the integers and pointer addends
 * inside them. One function walks the arrays in order, pulling pieces from a reader and pushing
 * them to a sink while it counts its position. Another wraps a reader, so that a table's rows come
 * out with their addends in place.
 */
#include "object_arrays.h"

#include <algorithm>
#include <memory>
#include <vector>

void put_arrays(const PutBytes& put, std::span<const ObjectArray> arrays,
                std::span<const std::uint64_t> starts, bool nul,
                const std::function<ReadBytes(std::size_t)>& bytes, std::uint64_t& at)
{
    const auto piece = std::make_unique<Piece>();
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        // Starts must ascend and never fall below `at`: the subtraction is unsigned and would wrap
        // to a huge padding.
        const std::vector<unsigned char> padding(static_cast<std::size_t>(starts[i] - at), 0);
        if (!padding.empty())
            put(padding);
        at += padding.size();
        if (arrays[i].size != 0) {
            const ReadBytes read = bytes(i);
            while (const std::size_t got = read(piece->bytes)) {
                put({piece->bytes, got});
                at += got;
            }
        }
        // The two sizes differ by one at most, so a single 0 suffices, an empty array's included.
        if (stored_size(arrays[i], nul) != arrays[i].size) {
            const unsigned char zero = 0;
            put({&zero, 1});
            ++at;
        }
    }
}

std::vector<unsigned char> integers_of(std::span<const std::uint64_t> values, std::size_t width,
                                       bool big_endian)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(values.size() * width);
    // With width 4, 0x0102 becomes 02 01 00 00, or 00 00 01 02 when big-endian.
    for (const std::uint64_t value : values)
        for (std::size_t i = 0; i < width; ++i)
            bytes.push_back(
                static_cast<unsigned char>(value >> (8 * (big_endian ? width - 1 - i : i))));
    return bytes;
}

ReadBytes with_addends(const ObjectArray& array, const ReadBytes& read, std::size_t width,
                       bool big_endian, std::vector<unsigned char>& held)
{
    held.assign(array.size, 0);
    // Ends at a full `held` too, where the span left is empty.
    for (std::size_t got = 0, piece; (piece = read({held.data() + got, held.size() - got}));)
        got += piece;
    for (const ObjectPointer& pointer : array.pointers) {
        const std::vector<unsigned char> addend =
            integers_of({&pointer.addend, 1}, width, big_endian);
        std::copy(addend.begin(), addend.end(),
                  held.begin() + static_cast<std::ptrdiff_t>(pointer.at));
    }
    // The reader refers to `held`, which must outlive it unchanged.
    return [&held, at = std::size_t{0}](std::span<unsigned char> buffer) mutable {
        const std::size_t got = std::min(buffer.size(), held.size() - at);
        std::copy_n(held.begin() + static_cast<std::ptrdiff_t>(at), got, buffer.begin());
        at += got;
        return got;
    };
}
