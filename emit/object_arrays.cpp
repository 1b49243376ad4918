#include "object_arrays.h"

#include <memory>
#include <vector>

void put_arrays(const PutBytes& put, std::span<const ObjectArray> arrays,
                std::span<const std::uint64_t> starts, bool nul,
                const std::function<ReadBytes(std::size_t)>& bytes, std::uint64_t& at)
{
    const auto piece = std::make_unique<Piece>();
    for (std::size_t i = 0; i < arrays.size(); ++i) {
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
        if (nul || arrays[i].size == 0) {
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
    for (const std::uint64_t value : values)
        for (std::size_t i = 0; i < width; ++i)
            bytes.push_back(
                static_cast<unsigned char>(value >> (8 * (big_endian ? width - 1 - i : i))));
    return bytes;
}
