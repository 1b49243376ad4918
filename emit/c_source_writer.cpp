#include "c_source_writer.h"

#include <string>

#include "c_text.h"

void write_c_source(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style,
                    const LinkableForm& form)
{
    put(out, "/* Written by vortell-embed. */\n");
    put(out, c_opening);
    // Declared first: in C++ a const definition has external linkage only so.
    declare_array(out, form.name);
    put(out, "\n");
    define_array(out, form.name, bytes, style, form.align, form.nul, false);
    put(out, "const size_t ");
    put(out, form.name);
    if (bytes.empty()) {
        put(out, "_size = 0;\n");
    } else {
        put(out, "_size = sizeof ");
        put(out, form.name);
        put(out, form.nul ? " - 1;\n" : ";\n");
    }
    put(out, c_closing);
}

void write_assembler_source(std::FILE* out, std::size_t size, std::string_view bytes_path,
                            const LinkableForm& form)
{
    put(out, "/* Written by vortell-embed. */\n");
    put(out, c_opening);
    declare_array(out, form.name);
    put(out, c_closing);
    put(out, "\n");
    put(out, assembler_macros);
    put(out, "\n__asm__(\n");
    put_assembler_array(out, {.name = form.name, .copy = quoted_twice(bytes_path), .offset = 0,
                              .size = size, .align = form.align, .nul = form.nul,
                              .hidden = false, .with_size = true});
    put(out, "        \".text\\n\");\n");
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
    put(out, c_opening);
    declare_array(out, name);
    put(out, c_closing);
    put(out, "\n#endif\n");
}
