/*
 * Puts together the C source or header for one named array from the pieces of c_text. Each writer
 * puts the opening line and the C linkage block, declares the array and its size, and then differs
 * in where the bytes come from: an initializer, the assembler's .incbin, or an object made
 * elsewhere, for which the size alone is defined.
 */
#include "c_source_writer.h"

#include <string>

#include "c_text.h"

void write_c_source(std::FILE* out, std::span<const unsigned char> bytes, ValueStyle style,
                    const LinkableForm& form)
{
    write_c_source(out, bytes.size(), read_from(bytes), style, form);
}

void write_c_source(std::FILE* out, std::size_t size, const ReadBytes& read, ValueStyle style,
                    const LinkableForm& form)
{
    put(out, written_by);
    put(out, c_opening);
    // Declared first: in C++ a const definition has external linkage only so.
    declare_array(out, form.name);
    put(out, "\n");
    // define_array writes VORTELL_ALIGNED only above 1, so the macro is defined just then, and
    // before it.
    if (form.align > 1)
        define_alignment(out);
    define_array(out, form.name, size, read, style, form.align, form.nul, false);
    // sizeof counts the 0 byte added by `nul`: five bytes make an array of six, and the size is
    // given as 6 - 1. An empty array still has one byte, so its size is written as 0.
    write_template(out,
                   size == 0  ? "const size_t @n@_size = 0;\n"
                   : form.nul ? "const size_t @n@_size = sizeof @n@ - 1;\n"
                              : "const size_t @n@_size = sizeof @n@;\n",
                   {{"n", form.name}});
    put(out, c_closing);
}

void write_assembler_source(std::FILE* out, std::size_t size, std::string_view bytes_path,
                            std::string_view copy_digest, const LinkableForm& form)
{
    put(out, written_by);
    put(out, c_opening);
    declare_array(out, form.name);
    put(out, c_closing);
    put(out, "\n");
    put(out, copy_digest_statement(copy_digest));
    // The array is offered to other files, so VORTELL_VISIBLE is needed and VORTELL_HIDDEN is not.
    put_assembler_macros(out, {.hidden = false, .visible = true});
    put_assembler_array(out, {.name = form.name,
                              .copy = quoted_twice(bytes_path),
                              .offset = 0,
                              .size = size,
                              .align = form.align,
                              .nul = form.nul,
                              .hidden = false,
                              .with_size = true});
}

void write_object_source(std::FILE* out, std::size_t size, const LinkableForm& form)
{
    put(out, written_by);
    put(out, c_opening);
    declare_array(out, form.name);
    put(out, "\n");
    define_size(out, form.name, size);
    put(out, c_closing);
}

void write_c_header(std::FILE* out, std::string_view name)
{
    put(out, written_by);
    write_template(out, "#ifndef @guard@\n#define @guard@\n\n",
                   {{"guard", header_guard("ARRAY", name)}});
    put(out, c_opening);
    declare_array(out, name);
    put(out, c_closing);
    put(out, "\n#endif\n");
}
