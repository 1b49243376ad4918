// The object form for Clang on Apple's systems: a relocatable 64-bit Mach-O object that holds
// the arrays in one read-only section, __TEXT,__const, each a symbol of its own, marked so
// that the linker may split the section at each symbol (-dead_strip drops what is not used).
// What the object must say to be linked with the rest of the program (CPU type and subtype,
// the platform and versions it is built for) is read from an object that the toolchain itself
// compiled, as for ELF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "elf_object_writer.h"
#include "object_arrays.h"
#include "read_bytes.h"

// What an object for the toolchain says of itself.
struct MachOTarget {
    std::uint32_t cpu_type = 0, cpu_subtype = 0;
    // Its load commands that say what it is built for (LC_BUILD_VERSION, LC_VERSION_MIN_*),
    // as they are, and how many.
    std::vector<unsigned char> version_commands;
    std::uint32_t version_command_count = 0;
    // Whether the toolchain made the object's first defined external name private to its image
    // (N_PEXT), as the build's flags make a C definition (-fvisibility=hidden), where it has one.
    std::optional<bool> defined_hidden = std::nullopt;
};

// Whether `object` starts as a Mach-O file of either width or byte order, or a universal one.
bool looks_like_macho(std::span<const unsigned char> object);

// The target of `object`, a relocatable 64-bit Mach-O object; or why it is not one
// vortell-embed can follow.
std::optional<std::string> read_macho_target(std::span<const unsigned char> object,
                                             MachOTarget& target);

struct MachOForm {
    MachOTarget target;
    std::size_t align = 1;  // a power of two up to 8192; each array starts at a multiple of it
    bool nul = false;       // a 0 byte after each array, not counted in its size
    Visibility visibility = Visibility::normal;  // hidden: a private external; else external
};

// The bytes of the object, the whole file; nullopt where its 32-bit offsets cannot hold them.
std::optional<std::uint64_t> macho_object_size(std::span<const ObjectArray> arrays,
                                               const MachOForm& form);

// Writes the object through `put`, in order, each array's bytes as `bytes(i)` gives those of
// arrays[i], then its 0 as write_coff_object does; each array is the external symbol _<name>,
// an internal one private to the linked image. Call only where macho_object_size gives a size.
void write_macho_object(const PutBytes& put, std::span<const ObjectArray> arrays,
                        const MachOForm& form, const std::function<ReadBytes(std::size_t)>& bytes);
