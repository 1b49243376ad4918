#include "c_source_writer.h"

#include <string>
#include <vector>

namespace {

constexpr const char* opening = "#include <stddef.h>\n"
                                "\n"
                                "#ifdef __cplusplus\n"
                                "extern \"C\" {\n"
                                "#endif\n";
constexpr const char* closing = "#ifdef __cplusplus\n"
                                "}\n"
                                "#endif\n";

void put(std::FILE* out, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

void declare(std::FILE* out, std::string_view name)
{
    put(out, "extern const unsigned char ");
    put(out, name);
    put(out, "[];\nextern const size_t ");
    put(out, name);
    put(out, "_size;\n");
}

// `text` as it must stand inside the assembler's string inside a C string literal: the
// assembler's \ and " escaped for it, and everything escaped again for C; bytes that are not
// plain printable ASCII, and ?, as octal escapes, so no trigraph or line end can form.
std::string quoted_twice(std::string_view text)
{
    std::string quoted;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            quoted += "\\\\\\";  // the assembler's backslash, escaped for C, then the escape of c
            quoted += c;
        } else if (byte < 0x20 || byte >= 0x7f || c == '?') {
            quoted += '\\';
            quoted += static_cast<char>('0' + (byte >> 6));
            quoted += static_cast<char>('0' + ((byte >> 3) & 7));
            quoted += static_cast<char>('0' + (byte & 7));
        } else {
            quoted += c;
        }
    }
    return quoted;
}

// The object-format differences, settled by the compiler that compiles the source: sections,
// the symbol's prefix (__USER_LABEL_PREFIX__: _ on Mach-O and 32-bit Windows) and the ELF symbol
// type and size that shared libraries need.
constexpr const char* assembler_macros =
    "#if !defined(__GNUC__)\n"
    "#error \"the bytes are brought in by the GNU assembler's .incbin: compile this file with GCC "
    "or Clang, or ask vortell-embed for the portable form\"\n"
    "#endif\n"
    "#define VORTELL_STRING(x) #x\n"
    "#define VORTELL_EXPANDED(x) VORTELL_STRING(x)\n"
    "#define VORTELL_SYMBOL(name) VORTELL_EXPANDED(__USER_LABEL_PREFIX__) #name\n"
    "#if defined(__APPLE__)\n"
    "#define VORTELL_SECTION(name) \"__TEXT,__const\"\n"
    "#define VORTELL_OBJECT(symbol, size) \"\"\n"
    "#elif defined(_WIN32) || defined(__CYGWIN__)\n"
    "#define VORTELL_SECTION(name) \".rdata,\\\"dr\\\"\"\n"
    "#define VORTELL_OBJECT(symbol, size) \"\"\n"
    "#else\n"
    "#define VORTELL_SECTION(name) \".rodata.\" #name \",\\\"a\\\"\"\n"
    "#define VORTELL_OBJECT(symbol, size) \".type \" symbol \",%object\\n.size \" symbol \",\" "
    "size \"\\n\"\n"
    "#endif\n"
    "#if __SIZEOF_SIZE_T__ == 8\n"
    "#define VORTELL_SIZE \".quad \"\n"
    "#else\n"
    "#define VORTELL_SIZE \".long \"\n"
    "#endif\n";

}  // namespace

void write_c_source(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style,
                    const LinkableForm& form)
{
    put(out, "/* Written by vortell-embed. */\n");
    put(out, opening);
    // Declared first: in C++ a const definition has external linkage only so.
    declare(out, form.name);
    put(out, "\n");
    if (form.align > 1)
        std::fprintf(out, "#ifdef __cplusplus\nalignas(%zu)\n#else\n_Alignas(%zu)\n#endif\n",
                     form.align, form.align);
    put(out, "const unsigned char ");
    put(out, form.name);
    if (bytes.empty()) {
        put(out, "[1] = {0};\nconst size_t ");
        put(out, form.name);
        put(out, "_size = 0;\n");
    } else {
        put(out, "[] =");
        if (form.nul) {
            std::vector<unsigned char> terminated(bytes.begin(), bytes.end());
            terminated.push_back(0);
            write_initializer(out, terminated, style);
        } else {
            write_initializer(out, bytes, style);
        }
        put(out, "const size_t ");
        put(out, form.name);
        put(out, "_size = sizeof ");
        put(out, form.name);
        put(out, form.nul ? " - 1;\n" : ";\n");
    }
    put(out, closing);
}

void write_assembler_source(std::FILE* out, std::size_t size, std::string_view bytes_path,
                            const LinkableForm& form)
{
    // No bytes still give one, as the portable form does: C takes no array of size 0.
    const bool zero_after = form.nul || size == 0;
    const std::string name(form.name);
    put(out, "/* Written by vortell-embed. */\n");
    put(out, opening);
    declare(out, name);
    put(out, closing);
    put(out, "\n");
    put(out, assembler_macros);
    put(out, "\n");
    std::fprintf(out,
                 "__asm__(\".section \" VORTELL_SECTION(%s) \"\\n\"\n"
                 "        \".balign %zu\\n\"\n"
                 "        \".globl \" VORTELL_SYMBOL(%s) \"\\n\"\n"
                 "        VORTELL_OBJECT(VORTELL_SYMBOL(%s), \"%zu\")\n"
                 "        VORTELL_SYMBOL(%s) \":\\n\"\n"
                 "        \".incbin \\\"%s\\\"\\n\"\n"
                 "%s"
                 "        \".balign 8\\n\"\n"
                 "        \".globl \" VORTELL_SYMBOL(%s_size) \"\\n\"\n"
                 "        VORTELL_OBJECT(VORTELL_SYMBOL(%s_size), "
                 "VORTELL_EXPANDED(__SIZEOF_SIZE_T__))\n"
                 "        VORTELL_SYMBOL(%s_size) \":\\n\"\n"
                 "        VORTELL_SIZE \"%zu\\n\"\n"
                 "        \".text\\n\");\n",
                 name.c_str(), form.align, name.c_str(), name.c_str(), size + zero_after,
                 name.c_str(), quoted_twice(bytes_path).c_str(),
                 zero_after ? "        \".byte 0\\n\"\n" : "", name.c_str(), name.c_str(),
                 name.c_str(), size);
}

void write_c_header(std::FILE* out, std::string_view name)
{
    // The name's own case: names that differ only in case need guards that differ too.
    const std::string guard = "VORTELL_" + std::string(name) + "_H";
    put(out, "/* Written by vortell-embed. */\n#ifndef ");
    put(out, guard);
    put(out, "\n#define ");
    put(out, guard);
    put(out, "\n\n");
    put(out, opening);
    declare(out, name);
    put(out, closing);
    put(out, "\n#endif\n");
}
