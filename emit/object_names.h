// What a command line names of an object that vortell-embed writes, whatever its format: the
// machine of a COFF object, and the visibility of the arrays of an ELF or a Mach-O one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The machines whose C compilers a COFF object is for, each with its COFF machine type.
enum class Machine : std::uint16_t { x64 = 0x8664, x86 = 0x14c, arm64 = 0xaa64 };

// The machine of a name: x64, x86 or arm64.
std::optional<Machine> machine_named(std::string_view name);

enum class Visibility { normal, hidden, protected_ };

// The visibility of a name as CMake's <LANG>_VISIBILITY_PRESET spells it (empty: the normal).
std::optional<Visibility> visibility_named(std::string_view name);
