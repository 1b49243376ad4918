// Pieces of generated C that every writer of the linkable form uses: the wrapping that gives C
// linkage in C++, declarations, quoting, and the macros that spell assembler directives for the
// object format that the compiler targets.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "initializer_writer.h"

// The first line of every source and header that vortell-embed writes.
inline constexpr std::string_view written_by = "/* Written by vortell-embed. */\n";

// <stddef.h>, then the opening and the closing of an extern "C" block.
inline constexpr std::string_view c_opening = "#include <stddef.h>\n"
                                              "\n"
                                              "#ifdef __cplusplus\n"
                                              "extern \"C\" {\n"
                                              "#endif\n";
inline constexpr std::string_view c_closing = "#ifdef __cplusplus\n"
                                              "}\n"
                                              "#endif\n";

void put(std::FILE* out, std::string_view text);

// A value of a template of generated C: the text that stands for @<mark>@.
struct TemplateValue {
    std::string_view mark;
    std::string_view text;
};

// Writes `pattern` with each @<mark>@ of `fills` in it put in its place, so that a template reads
// as the output reads. Each mark is a name of letters and digits, given in `fills`.
void write_template(std::FILE* out, std::string_view pattern,
                    std::initializer_list<TemplateValue> fills);

// What a source that brings in a copy of bytes holds while the two are put in place: a run
// stopped then leaves a source that no compiler takes, never one that takes the wrong bytes.
inline constexpr std::string_view interrupted_source =
    "/* Written by vortell-embed. */\n"
    "#error \"vortell-embed was stopped while it wrote this source and its copy of the bytes: "
    "build again\"\n";

// The statement of an assembler source that gives the digest of its copy of the bytes, so that
// the source's text changes whenever the bytes do, for any cache that keys on it: a comment of
// the assembler's, which the preprocessor keeps, where it would take away one of C's.
std::string copy_digest_statement(std::string_view digest);

// The opening and the closing of the declarations that the headers of every table share (struct
// vortell_file, the answer's types, the C++ views), under `guard`, which holds the version of
// them: a header of another vortell whose shared declarations differ, included beside this one,
// stops the compile, where its own would silently stand for these in the whole program.
std::string shared_opening(std::string_view guard);
std::string shared_closing(std::string_view guard);

// Defines VORTELL_ALIGNED(n) for the language and compiler at hand, for an array's alignment.
void define_alignment(std::FILE* out);

// The guard of a header of `kind` (ARRAY, TABLE) for `name`, VORTELL_<kind>_<name>_H: the
// name in its own case, since names that differ only in case need guards that differ too, and
// each kind its own, so that a table and an array of one name can be included together.
std::string header_guard(std::string_view kind, std::string_view name);

// extern const unsigned char <name>[]; and extern const size_t <name>_size;
void declare_array(std::FILE* out, std::string_view name);

// const size_t <name>_size = <size>;
void define_size(std::FILE* out, std::string_view name, std::size_t size);

// `name` defined as an array of the `size` bytes that `read` gives, a 0 after them with `nul`,
// starting at a multiple of `align` (after define_alignment); `is_static` gives it internal
// linkage. No bytes give a one-byte array holding 0, since C takes no array of size 0. Ends
// with the line end after its semicolon.
void define_array(std::FILE* out, std::string_view name, std::size_t size, const ReadBytes& read,
                  ValueStyle style, std::size_t align, bool nul, bool is_static);

// What gives `bytes` to define_array.
ReadBytes read_from(std::span<const unsigned char> bytes);

// `text` as a C string literal, quotes included: bytes that are not plain printable ASCII, and
// \, " and ?, as octal escapes, so no trigraph, line end or other meaning can form.
std::string c_string(std::string_view text);

// `text` as it must stand inside the assembler's string inside a C string literal: bytes that
// are not plain printable ASCII, and \\, " and ?, as the assembler's octal escapes, so that no
// line end or other meaning can form in either.
std::string quoted_twice(std::string_view text);

// The object-format differences, settled by the compiler that compiles the source: sections,
// the symbol's prefix and the ELF symbol type and size. Stops a compiler that does not take
// GNU assembler syntax, and an object format it does not know. `hidden` and `visible` say
// which arrays follow (see AssemblerArray), so that no macro is defined that none uses.
struct AssemblerUses {
    bool hidden;
    bool visible;
};
void put_assembler_macros(std::FILE* out, const AssemblerUses& uses);

// One array as a statement of the assembler's, after put_assembler_macros: the `size` bytes at
// `offset` of the copy (named as quoted_twice gives it), starting at a multiple of `align`, then a
// 0 with `nul` or where there are no bytes, since C takes no array of size 0, and, with
// `with_size`, <name>_size. A `hidden` symbol is one that a shared library does not offer; the
// others are offered as C definitions are, hidden where the source is compiled with
// VORTELL_VISIBILITY_HIDDEN and protected with VORTELL_VISIBILITY_PROTECTED.
struct AssemblerArray {
    std::string_view name;
    std::string_view copy;
    std::size_t offset;
    std::size_t size;
    std::size_t align;
    bool nul;
    bool hidden;
    bool with_size;
};
void put_assembler_array(std::FILE* out, const AssemblerArray& array);
