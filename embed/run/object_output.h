// The writer of the object that holds the bytes, in each format: a COFF object for MSVC's
// front end, an ELF or a Mach-O object for GCC and Clang.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "coff_object_writer.h"
#include "commit/output_files.h"
#include "elf_object_writer.h"
#include "macho_object_writer.h"
#include "request.h"

// What the object is: COFF for the machine that --machine names, or ELF or Mach-O as the
// object that --object-like names.
struct ObjectFormat {
    std::optional<Machine> coff;
    std::optional<MachOTarget> macho;
    ElfTarget elf;
};

// Reads the format that `options` asks for into `format`, before anything is written; or says
// why it cannot: the object to write like cannot be read, or is not a relocatable ELF or
// 64-bit Mach-O object.
std::optional<std::string> read_object_format(const EmbedOptions& options, ObjectFormat& format);

// The most bytes an object of `format` takes, as its platform links them: on x86-64 ELF, whose
// large sections lie beyond the reach of the code's own addressing, any; in COFF, what its
// offsets hold; elsewhere what a program is sure to link.
LinkLimit link_limit(const ObjectFormat& format);

// What gives the bytes of the ith array, and says in `unread` why they could not all be read.
using ArrayRead = std::function<ReadBytes(std::size_t, std::optional<std::string>&)>;

// Writes the object of `arrays` in `format`, as `bytes` reads them, sealed by its last bytes
// (see object_seal) with the path it is written at.
WriteOutput object_writer(const EmbedOptions& options, const ObjectFormat& format,
                          std::function<std::vector<ObjectArray>()> arrays, ArrayRead bytes);
