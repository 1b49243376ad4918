// Fuzzes the quoting of text in generated C. An input is the text. Its C string literal, read
// back as C reads one, must be the text, and so must the assembler's string within a C string
// literal, read back as C and then the assembler read it; neither may hold a byte that is not
// printable ASCII, nor ?? (which C before C23 may read as a trigraph), nor an escape of other
// than three octal digits, which no following digit can lengthen.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "c_text.h"

namespace {

[[noreturn]] void fail(const char* what, const std::string& quoted)
{
    std::fprintf(stderr, "vortell fuzzer: %s: %s\n", what, quoted.c_str());
    std::abort();
}

// The bytes that `text` stands for where each byte is itself or `escape` and three octal
// digits; none where it holds anything else.
std::optional<std::string> read_back(std::string_view text, std::string_view escape)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i).starts_with(escape)) {
            const std::string_view digits = text.substr(i + escape.size(), 3);
            if (digits.size() != 3 || digits.find_first_not_of("01234567") != std::string::npos ||
                digits[0] > '3')
                return std::nullopt;
            bytes += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                       (digits[2] - '0'));
            i += escape.size() + 3;
            continue;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\' || c == '?')
            return std::nullopt;
        bytes += text[i++];
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string literal = c_string(text);
    if (literal.size() < 2 || literal.front() != '"' || literal.back() != '"')
        fail("a C string without its quotes", literal);
    if (literal.find("??") != std::string::npos)
        fail("a C string that holds ??", literal);
    if (read_back(std::string_view(literal).substr(1, literal.size() - 2), "\\") != text)
        fail("a C string that is not the text", literal);
    const std::string twice = quoted_twice(text);
    if (twice.find("??") != std::string::npos)
        fail("an assembler's string that holds ??", twice);
    if (read_back(twice, "\\\\") != text)
        fail("an assembler's string that is not the text", twice);
    return 0;
}
