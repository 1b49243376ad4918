#include "c_source_writer.h"

#include <string>

#include "initializer_writer.h"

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

}  // namespace

void write_c_source(std::FILE* out, const Excerpt& excerpt, std::string_view name,
                    std::size_t align)
{
    put(out, "/* Written by vortell-embed. */\n");
    put(out, opening);
    // Declared first: in C++ a const definition has external linkage only so.
    declare(out, name);
    put(out, "\n");
    if (align > 1)
        std::fprintf(out, "#ifdef __cplusplus\nalignas(%zu)\n#else\n_Alignas(%zu)\n#endif\n",
                     align, align);
    put(out, "const unsigned char ");
    put(out, name);
    if (excerpt.start == excerpt.end) {
        put(out, "[1] = {0};\nconst size_t ");
        put(out, name);
        put(out, "_size = 0;\n");
    } else {
        put(out, "[] =");
        write_initializer(out, excerpt);
        put(out, "const size_t ");
        put(out, name);
        put(out, "_size = sizeof ");
        put(out, name);
        put(out, ";\n");
    }
    put(out, closing);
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
