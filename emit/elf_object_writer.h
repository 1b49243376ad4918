// The object form for GCC and Clang on ELF systems: a relocatable ELF object that holds each
// array in a read-only section of its own (so that --gc-sections drops what is not used),
// written as a linker reads it, so that nothing compiles or assembles the bytes. What the object
// must say to be linked with the rest of the program (class, byte order, machine, ABI flags,
// OS ABI, the GNU property note that keeps CET or BTI on) is read from an object that the
// toolchain itself compiled, so that no machine is a table to keep here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "object_arrays.h"
#include "object_names.h"
#include "read_bytes.h"

// What an object for the toolchain says of itself.
struct ElfTarget {
    bool wide = true;  // ELFCLASS64, else ELFCLASS32
    bool big_endian = false;
    std::uint8_t os_abi = 0, abi_version = 0;
    std::uint16_t machine = 0;
    std::uint32_t flags = 0;
    std::vector<unsigned char> property_note;  // the bytes of .note.gnu.property, where it has one
    std::uint64_t property_align = 8;
    // The visibility (STV_*) that the toolchain gave the object's own defined name, as the
    // build's flags give a C definition (-fvisibility=hidden), where it has one.
    std::optional<std::uint8_t> defined_visibility;
    // Whether the toolchain keeps an array of pointers in .rodata, as a build that is not
    // position-independent does (a microcontroller's), where its probe holds one: the table's
    // rows go there too, not to .data.rel.ro, which a linker script may put in RAM.
    bool pointers_read_only = false;
};

// Whether an object of the target may hold arrays of pointers (ObjectArray::pointers): the
// machine is one whose relocation of a pointer this writer knows (x86, Arm, AArch64, RISC-V,
// POWER, s390x, LoongArch).
bool holds_pointers(const ElfTarget& target);

// Whether the target has sections for data beyond the reach of its code's own addressing
// (x86-64's SHF_X86_64_LARGE), where an object too large for the rest goes.
bool has_large_sections(const ElfTarget& target);

// The target of `object`, a relocatable ELF object; or why it is not one vortell-embed can
// follow.
std::optional<std::string> read_elf_target(std::span<const unsigned char> object,
                                           ElfTarget& target);

struct ElfForm {
    ElfTarget target;
    std::size_t align = 1;  // a power of two up to 8192; each array starts at a multiple of it
    bool nul = false;       // a 0 byte after each array, not counted in its size
    Visibility visibility = Visibility::normal;  // of the arrays that are not internal
};

// The bytes of the object, the whole file; nullopt where its class cannot hold them (a 32-bit
// object's offsets are 32-bit).
std::optional<std::uint64_t> elf_object_size(std::span<const ObjectArray> arrays,
                                             const ElfForm& form);

// Writes the object through `put`, in order, each array's bytes as `bytes(i)` gives those of
// arrays[i], then its 0 as write_coff_object does. Each array is a global object symbol of its
// section `.rodata.<name>`, or, where they come to more than 1 GiB and the target has large
// sections, `.lrodata.<name>`; an internal one is hidden. An array of pointers goes into
// `.data.rel.ro.<name>` with its relocations, one that the code reads into `.rodata.<name>`.
// Call only where elf_object_size gives a size, and with pointers only where holds_pointers.
void write_elf_object(const std::function<void(std::span<const unsigned char>)>& put,
                      std::span<const ObjectArray> arrays, const ElfForm& form,
                      const std::function<ReadBytes(std::size_t)>& bytes);
