/*
 * Holds the pieces of generated C that the writers share: a small template filler, include guards,
 * array declarations and definitions, string escapes, and the macros and statements that bring
 * bytes in through the assembler. Text goes straight to the output as it is made, so the order of
 * calls is the order in the source: macros must be put before the arrays that use them. Array
 * bytes come through a ReadBytes function, or by way of .incbin without passing through here.
 */
#include "c_text.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "c_rules.h"

// Writes by length, so the text needs no closing 0.
void put(std::FILE* out, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out);
}

// Copies the pattern up to each @, then puts the text for the mark between it and the next @: with
// n as logo, "@n@_size" gives "logo_size". What is filled in is not searched again, so an @ in a
// path stays as it is.
void write_template(std::FILE* out, std::string_view pattern,
                    std::initializer_list<TemplateValue> fills)
{
    for (std::size_t at = 0; at < pattern.size();) {
        // Where no @ is left, find gives npos and min makes it the pattern's end: the rest is
        // written and the loop stops.
        const std::size_t start = std::min(pattern.find('@', at), pattern.size());
        put(out, pattern.substr(at, start - at));
        if (start == pattern.size())
            break;
        const std::size_t end = std::min(pattern.find('@', start + 1), pattern.size() - 1);
        const std::string_view mark = pattern.substr(start + 1, end - start - 1);
        const auto fill = std::find_if(fills.begin(), fills.end(),
                                       [&](const TemplateValue& f) { return f.mark == mark; });
        // A mark that `fills` does not give stays as it is.
        put(out, fill != fills.end() ? fill->text : pattern.substr(start, end - start + 1));
        at = end + 1;
    }
}

// The assembler sees only a comment, so nothing is added to the object. The digest is put in
// unescaped and must hold no quote, backslash or end of comment.
std::string copy_digest_statement(std::string_view digest)
{
    return "__asm__(\"/* The copy of the bytes has the digest " + std::string(digest) +
           ". */\");\n";
}

std::string header_guard(std::string_view kind, std::string_view name)
{
    // The pattern must hold both marks: replace throws where find gives npos. ARRAY and logo_png
    // give VORTELL_ARRAY_logo_png_H.
    std::string guard(header_guard_pattern);
    for (const auto& [mark, text] :
         {std::pair{std::string_view("<kind>"), kind}, std::pair{std::string_view("<name>"), name}})
        guard.replace(guard.find(mark), mark.size(), text);
    return guard;
}

namespace {

// The version of the shared declarations, one more whenever any of them changes.
constexpr std::string_view shared_version = "1";

}  // namespace

// Defines the guard as the version, not as nothing, so that shared_closing can compare it. The two
// must be put as a pair with the same guard, as the #ifndef opened here is ended there.
std::string shared_opening(std::string_view guard)
{
    return "#ifndef " + std::string(guard) + "\n#define " + std::string(guard) + " " +
           std::string(shared_version) + "\n";
}

// The #elif is reached only where the guard was defined before. With 1 there and 1 here the
// declarations are skipped without a word; any other number stops the build.
std::string shared_closing(std::string_view guard)
{
    // An earlier header defined the guard as nothing, which counts as 0 here.
    return "#elif " + std::string(guard) + " + 0 != " + std::string(shared_version) +
           "\n#error \"vortell: headers of tables made by vortell versions whose shared "
           "declarations differ are included together; make them with one vortell\"\n#endif\n";
}

// The first branch that fits wins. MSVC leaves __cplusplus at 199711L unless told otherwise, so
// _MSVC_LANG is asked as well.
void define_alignment(std::FILE* out)
{
    // GCC's and Clang's own spelling first: every standard of C and C++ takes it, warning of none.
    put(out, "#if defined(__GNUC__)\n"
             "#define VORTELL_ALIGNED(n) __attribute__((aligned(n)))\n"
             "#elif defined(__cplusplus) && (__cplusplus >= 201103L || \\\n"
             "                              (defined(_MSVC_LANG) && _MSVC_LANG >= 201103L))\n"
             "#define VORTELL_ALIGNED(n) alignas(n)\n"
             "#elif !defined(__cplusplus) && defined(__STDC_VERSION__) && "
             "__STDC_VERSION__ >= 201112L\n"
             "#define VORTELL_ALIGNED(n) _Alignas(n)\n"
             "#elif defined(_MSC_VER)\n"
             "#define VORTELL_ALIGNED(n) __declspec(align(n))\n"
             "#else\n"
             "#error \"no way to align an array is known for this compiler: ask vortell-embed for "
             "no --align\"\n"
             "#endif\n");
}

void define_size(std::FILE* out, std::string_view name, std::size_t size)
{
    write_template(out, "const size_t @n@_size = @size@;\n",
                   {{"n", name}, {"size", std::to_string(size)}});
}

// The array is declared without a length, so one declaration serves whatever the bytes are.
void declare_array(std::FILE* out, std::string_view name)
{
    write_template(out, "extern const unsigned char @n@[];\nextern const size_t @n@_size;\n",
                   {{"n", name}});
}

// `size` only tells whether there are bytes: otherwise the compiler counts the initializer, so
// `read` must give exactly as many as `size` says.
void define_array(std::FILE* out, std::string_view name, std::size_t size, const ReadBytes& read,
                  ValueStyle style, std::size_t align, bool nul, bool is_static)
{
    if (align > 1)
        std::fprintf(out, "VORTELL_ALIGNED(%zu)\n", align);
    put(out, is_static ? "static const unsigned char " : "const unsigned char ");
    put(out, name);
    // C has no empty array, so one 0 byte stands in. `read` is not called, and `nul` adds nothing.
    if (size == 0) {
        put(out, "[1] = {0};\n");
        return;
    }
    put(out, "[] =");
    write_initializer(out, read, style, nul);
}

// The function keeps its own view and shortens it at each call: ten bytes read into a buffer of
// four come as 4, 4, 2 and then 0, the end. It does not own the bytes, which must outlive it.
ReadBytes read_from(std::span<const unsigned char> bytes)
{
    return [bytes](std::span<unsigned char> buffer) mutable {
        const std::size_t count = std::min(buffer.size(), bytes.size());
        std::copy_n(bytes.begin(), count, buffer.begin());
        bytes = bytes.subspan(count);
        return count;
    };
}

namespace {

// Printable ASCII, less the quote and the backslash, which would end or change a string, and the
// question mark, since two of them may begin a trigraph.
bool plain(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x20 && byte < 0x7f && c != '?' && c != '\\' && c != '"';
}

// `text` with every byte that is not plain as `escape` and the byte's three octal digits.
std::string escaped(std::string_view text, std::string_view escape)
{
    std::string quoted;
    for (const char c : text) {
        if (plain(c)) {
            quoted += c;
            continue;
        }
        // char may be signed; unsigned, the byte 0xc3 is 195 and gives the digits 3, 0 and 3.
        const auto byte = static_cast<unsigned char>(c);
        // Three digits each time, since an octal escape takes no more than three: a digit that
        // follows in the text is not drawn into it.
        quoted += escape;
        quoted += static_cast<char>('0' + (byte >> 6));
        quoted += static_cast<char>('0' + ((byte >> 3) & 7));
        quoted += static_cast<char>('0' + (byte & 7));
    }
    return quoted;
}

}  // namespace

std::string c_string(std::string_view text)
{
    std::string quoted = "\"";
    quoted += escaped(text, "\\");
    quoted += '"';
    return quoted;
}

// The assembler reads its own escape: a backslash, written for C as two.
std::string quoted_twice(std::string_view text)
{
    // Adds no quotes around the text, as the template has them. A quote in a path is written
    // \\042, which the C compiler turns into \042 and the assembler into the quote.
    return escaped(text, "\\\\");
}

// Needs the macros of put_assembler_macros before it: with `hidden` for a hidden array, with
// `visible` for one that is not, and with `visible` also for `with_size`, which uses VORTELL_SIZE.
void put_assembler_array(std::FILE* out, const AssemblerArray& array)
{
    // As in the portable form, an empty array still gets one byte. The length given to the symbol
    // counts the added 0 and the size does not: five bytes with `nul` have length 6 and size 5.
    const bool zero_after = array.nul || array.size == 0;
    const std::string align = std::to_string(array.align),
                      length = std::to_string(array.size + zero_after),
                      offset = std::to_string(array.offset), size = std::to_string(array.size);
    const std::initializer_list<TemplateValue> fills = {
        {"n", array.name},
        {"align", align},
        {"visibility", array.hidden ? "VORTELL_HIDDEN" : "VORTELL_VISIBLE"},
        {"length", length},
        {"copy", array.copy},
        {"offset", offset},
        {"size", size}};
    write_template(out, R"c(__asm__(".section " VORTELL_SECTION(@n@) "\n"
        ".balign @align@\n"
        ".globl " VORTELL_SYMBOL(@n@) "\n"
        @visibility@(VORTELL_SYMBOL(@n@))
        VORTELL_OBJECT(VORTELL_SYMBOL(@n@), "@length@")
        VORTELL_SYMBOL(@n@) ":\n"
)c",
                   fills);
    // Takes `size` bytes from `offset` on, so arrays may lie one after another in one copy.
    if (array.size != 0)
        write_template(out, R"c(        ".incbin \"@copy@\",@offset@,@size@\n"
)c",
                       fills);
    // Comes after the .incbin, so that the 0 follows the last byte.
    if (zero_after)
        put(out, R"c(        ".byte 0\n"
)c");
    // Goes back to the code section, where the compiler expects the assembler to be after the
    // statement.
    put(out, R"c(        ".text\n");
)c");
    // Its own statement, so that each string stays short enough for every standard's compiler.
    if (array.with_size)
        write_template(out, R"c(__asm__(".section " VORTELL_SECTION(@n@_size) "\n"
        ".balign 8\n"
        ".globl " VORTELL_SYMBOL(@n@_size) "\n"
        VORTELL_VISIBLE(VORTELL_SYMBOL(@n@_size))
        VORTELL_OBJECT(VORTELL_SYMBOL(@n@_size), VORTELL_EXPANDED(__SIZEOF_SIZE_T__))
        VORTELL_SYMBOL(@n@_size) ":\n"
        VORTELL_SIZE "@size@\n"
        ".text\n");
)c",
                       fills);
}

// __USER_LABEL_PREFIX__ is _ on Mach-O and 32-bit Windows; shared libraries on ELF need the
// symbol's type and size, and WebAssembly's assembler spells them its own way; a hidden symbol
// is one the program's own objects alone may use. Only the macros a source uses are defined,
// so that it builds under every warning a compiler has.
void put_assembler_macros(std::FILE* out, const AssemblerUses& uses)
{
    // VORTELL_EXPANDED takes two steps because # does not expand its argument:
    // VORTELL_STRING(__SIZEOF_SIZE_T__) alone would give that name and not its number.
    put(out, "#if !defined(__GNUC__)\n"
             "#error \"the bytes are brought in by the GNU assembler's .incbin: compile this file "
             "with GCC or Clang, or ask vortell-embed for the portable form\"\n"
             "#endif\n"
             "#define VORTELL_STRING(x) #x\n"
             "#define VORTELL_EXPANDED(x) VORTELL_STRING(x)\n"
             "#define VORTELL_SYMBOL(name) VORTELL_EXPANDED(__USER_LABEL_PREFIX__) #name\n");
    // Per object format: the section, the symbol's type and size, and how a symbol is hidden.
    struct Format {
        // Each is C source for the body of a macro, with its own quotes and escapes, and not the
        // text that the assembler reads.
        std::string_view condition, section, object, hide;
    };
    // %object and not @object, since @ begins a comment in the assembler for ARM.
    constexpr std::string_view elf_object =
        "\".type \" symbol \",%object\\n.size \" symbol \",\" size \"\\n\"";
    // Exactly one branch is taken in the compiled source. An empty string, as COFF has for hiding,
    // keeps the macro usable while it adds nothing.
    const Format formats[] = {
        {"defined(__APPLE__)", "\"__TEXT,__const\"", "\"\"", "\".private_extern \" symbol \"\\n\""},
        {"defined(__wasm__)", "\".rodata.\" #name \",\\\"\\\",@\"",
         "\".type \" symbol \",@object\\n.size \" symbol \",\" size \"\\n\"",
         "\".hidden \" symbol \"\\n\""},
        {"defined(_WIN32) || defined(__CYGWIN__)", "\".rdata,\\\"dr\\\"\"", "\"\"", "\"\""},
        {"defined(__ELF__)", "\".rodata.\" #name \",\\\"a\\\"\"", elf_object,
         "\".hidden \" symbol \"\\n\""},
    };
    bool first = true;
    for (const Format& format : formats) {
        // A string_view need not end in 0, so each is printed with its length.
        std::fprintf(out, "#%s %.*s\n", first ? "if" : "elif",
                     static_cast<int>(format.condition.size()), format.condition.data());
        first = false;
        std::fprintf(out, "#define VORTELL_SECTION(name) %.*s\n",
                     static_cast<int>(format.section.size()), format.section.data());
        std::fprintf(out, "#define VORTELL_OBJECT(symbol, size) %.*s\n",
                     static_cast<int>(format.object.size()), format.object.data());
        if (uses.hidden)
            std::fprintf(out, "#define VORTELL_HIDDEN(symbol) %.*s\n",
                         static_cast<int>(format.hide.size()), format.hide.data());
    }
    // Ends the #if chain that the loop opened, so nothing may be put between the two.
    put(out,
        "#else\n"
        "#error \"the bytes are brought in by the assembler, which vortell-embed spells for ELF, "
        "Mach-O, COFF and WebAssembly objects: ask vortell-embed for the portable form\"\n"
        "#endif\n");
    // Offered as the build offers C definitions: hidden or protected where it asks so.
    if (uses.visible)
        put(out,
            "#if defined(VORTELL_VISIBILITY_HIDDEN) && defined(__APPLE__)\n"
            "#define VORTELL_VISIBLE(symbol) \".private_extern \" symbol \"\\n\"\n"
            "#elif defined(VORTELL_VISIBILITY_HIDDEN) && (defined(__ELF__) || defined(__wasm__))\n"
            "#define VORTELL_VISIBLE(symbol) \".hidden \" symbol \"\\n\"\n"
            "#elif defined(VORTELL_VISIBILITY_PROTECTED) && defined(__ELF__)\n"
            "#define VORTELL_VISIBLE(symbol) \".protected \" symbol \"\\n\"\n"
            "#else\n"
            "#define VORTELL_VISIBLE(symbol) \"\"\n"
            "#endif\n"
            "#if __SIZEOF_SIZE_T__ == 8\n"
            "#define VORTELL_SIZE \".quad \"\n"
            "#else\n"
            "#define VORTELL_SIZE \".long \"\n"
            "#endif\n");
}
