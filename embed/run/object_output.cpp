/*
 * Settles which object format a run writes and builds the writer that later produces the object.
 * read_object_format has to succeed first, since link_limit and object_writer both choose from the
 * ObjectFormat it fills: COFF where that is set, else Mach-O where that is set, else ELF. The
 * writer does its work only when it is called with an open file: it asks for the arrays, checks
 * that they fit, then sends each piece both to the file and into a running digest, whose text goes
 * into the seal at the end.
 */
#include "run/object_output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "commit/ownership.h"
#include "hash/digest.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"

std::optional<std::string> read_object_format(const EmbedOptions& options, ObjectFormat& format)
{
    // A machine given by name settles the format alone: no object is opened, even if one is named
    // too.
    if (options.machine != nullptr) {
        format.coff = machine_named(options.machine);
        return std::nullopt;
    }
    const std::string named = std::string("the object \"") + options.object_like + "\"";
    // A regular file alone: a FIFO put there never holds the run.
    const std::filesystem::path file = path_of(options.object_like);
    std::FILE* in = open_regular(file);
    std::error_code look;
    if (in == nullptr && std::filesystem::exists(file, look))
        return "could not read " + named + ": it is not a regular file";
    if (in == nullptr)
        return "could not read " + named + ": " + std::strerror(errno);
    std::vector<unsigned char> object;
    unsigned char piece[65536];
    while (const std::size_t got = std::fread(piece, 1, sizeof piece, in))
        object.insert(object.end(), piece, piece + got);
    // A count of zero ends the loop at the end of the file and on an error alike; only ferror
    // tells them apart.
    const bool failed = std::ferror(in) != 0;
    // Kept before fclose, which may set errno itself.
    const int error = errno;
    std::fclose(in);
    if (failed)
        return "could not read " + named + ": " + std::strerror(error);
    std::optional<std::string> fault;
    // emplace sets `macho` before the object is parsed, so it stays set even where a fault is
    // returned: callers go by the returned text, not by `format`.
    if (looks_like_macho(object))
        fault = read_macho_target(object, format.macho.emplace());
    else
        fault = read_elf_target(object, format.elf);
    if (fault)
        return named + " gives no machine to write an object for: " + *fault;
    return std::nullopt;
}

LinkLimit link_limit(const ObjectFormat& format)
{
    if (format.coff)
        return {UINT32_MAX, Refusal::too_large_for_coff, "the most a COFF object holds"};
    // `elf` means something only where neither of the others is set, hence the order of these
    // tests.
    if (!format.macho && has_large_sections(format.elf))
        return {SIZE_MAX, Refusal::too_large_to_link, ""};
    return {};
}

// The options are read now and the forms copied into the writer, but `arrays` and `bytes` are
// called only as it writes, so whatever they refer to must live until then.
WriteOutput object_writer(const EmbedOptions& options, const ObjectFormat& format,
                          std::function<std::vector<ObjectArray>()> arrays, ArrayRead bytes)
{
    // All three forms are built whatever the format; the fallback values fill those that the
    // writer then leaves unused.
    const ObjectForm coff{format.coff.value_or(Machine::x64), options.align, options.nul};
    // The target's preset where it has one, else what the build's flags gave the probe's own
    // definition (-fvisibility=hidden in CMAKE_C_FLAGS or add_compile_options).
    const auto probe_visibility = [&] {
        if (format.macho)
            return format.macho->defined_hidden.value_or(false) ? Visibility::hidden
                                                                : Visibility::normal;
        // ELF's own visibility codes: 1 (internal) and 2 (hidden) both become hidden, 3 protected,
        // and 0 or none given normal.
        const std::uint8_t given = format.elf.defined_visibility.value_or(0);
        return given == 3   ? Visibility::protected_
               : given != 0 ? Visibility::hidden
                            : Visibility::normal;
    };
    // An empty visibility counts as none given, and so falls to the probe's.
    const Visibility visibility =
        options.visibility != nullptr && *options.visibility != '\0'
            ? visibility_named(options.visibility).value_or(Visibility::normal)
            : probe_visibility();
    const ElfForm elf{format.elf, options.align, options.nul, visibility};
    const MachOForm macho{format.macho.value_or(MachOTarget{}), options.align, options.nul,
                          visibility};
    const bool is_coff = format.coff.has_value(), is_macho = format.macho.has_value();
    return [coff, elf, macho, is_coff, is_macho, arrays, bytes](std::FILE* out,
                                                                const std::filesystem::path& file) {
        // Called before any read: a table's `arrays` also fills the rows that its `bytes` hands
        // out later.
        const std::vector<ObjectArray> held = arrays();
        // Measured before the first write, so that a refused object puts nothing into `out`.
        const bool fits = is_coff    ? object_size(held, coff).has_value()
                          : is_macho ? macho_object_size(held, macho).has_value()
                                     : elf_object_size(held, elf).has_value();
        if (!fits)
            return std::optional<std::string>(
                std::string("the object would hold more than 4294967295 bytes, the most ") +
                (is_coff    ? "COFF"
                 : is_macho ? "a Mach-O object"
                            : "a 32-bit ELF object") +
                " can");
        // Outlives every reader that `bytes` returns, since a reader may keep a reference to it
        // and set it midway through its bytes.
        std::optional<std::string> problem;
        Digest written = new_digest();
        // An empty piece (an object without relocations has none of them) is no write.
        const auto put = [&](std::span<const unsigned char> piece) {
            if (piece.empty())
                return;
            add_bytes(written, piece);
            std::fwrite(piece.data(), 1, piece.size(), out);
        };
        const auto read = [&](std::size_t i) { return bytes(i, problem); };
        if (is_coff)
            write_coff_object(put, held, coff, read);
        else if (is_macho)
            write_macho_object(put, held, macho, read);
        else
            write_elf_object(put, held, elf, read);
        // Bound to where it goes, so that a copy of it elsewhere is not taken for it.
        add_place(written, file);
        // The digest covers all that was put and then the place, but not the seal itself, which
        // therefore goes to `out` directly and not through `put`.
        const std::string seal = seal_line(digest_text(written));
        std::fwrite(seal.data(), 1, seal.size(), out);
        return problem;
    };
}
