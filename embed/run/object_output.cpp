#include "run/object_output.h"

#include <cstdio>
#include <span>

#include "commit/ownership.h"
#include "hash/digest.h"

WriteOutput object_writer(const EmbedOptions& options,
                          std::function<std::vector<ObjectArray>()> arrays, ArrayRead bytes,
                          std::string& digest)
{
    const ObjectForm form{*machine_named(options.machine), options.align, options.nul};
    return [&options, form, arrays, bytes, &digest](std::FILE* out) {
        const std::vector<ObjectArray> held = arrays();
        if (!object_size(held, form))
            return std::optional<std::string>(
                "the object would hold more than 4294967295 bytes, the most COFF can");
        std::optional<std::string> problem;
        Digest written = new_digest();
        write_coff_object(
            [&](std::span<const unsigned char> piece) {
                add_bytes(written, piece);
                std::fwrite(piece.data(), 1, piece.size(), out);
            },
            held, form, [&](std::size_t i) { return bytes(i, problem); });
        // Bound to its path, so that a copy of it elsewhere is not taken for it.
        add_place(written, file_at(options.object));
        digest = digest_text(written);
        return problem;
    };
}
