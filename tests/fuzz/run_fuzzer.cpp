// Fuzzes whole runs of the tool: command line, loading, settling the range and writing. The
// output is read back and must be exactly the bytes of the range asked for, in the format, or
// exactly the message of the one failure that applies.
//
// An input is a control byte, then the type, start and end texts, each ended by a NUL (start
// and end only where the control byte gives them), then the bytes of the file. The control byte:
//   bits 0-1  how many bounds are given; 3 gives both and one more argument, to be ignored
//   bits 2-6  all set: the file is padded with zeros in front to 65,532 + (its length mod 8)
//             bytes, so that runs reach both sides of the 65,535-byte limit (rarely, as such
//             runs are slow)
//   bit 7     the command line is cut short (only the program name, or it and the file)
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unordered_map>

#include "reference_bound.h"
#include "run.h"

namespace {

struct Case {
    int bound_count = 0;
    bool extra_argument = false;
    bool short_line = false;
    std::string type;
    std::string start;
    std::string end;
    std::string file;
};

// Takes the text up to the next NUL, or all that is left.
std::string take_text(std::string_view& rest)
{
    const std::size_t length = std::min(rest.find('\0'), rest.size());
    std::string text(rest.substr(0, length));
    rest.remove_prefix(std::min(length + 1, rest.size()));
    return text;
}

Case decode(const unsigned char* data, std::size_t size)
{
    Case c;
    if (size == 0)
        return c;
    const unsigned control = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    c.bound_count = static_cast<int>(std::min(control & 3u, 2u));
    c.extra_argument = (control & 3u) == 3;
    c.short_line = (control & 0x80u) != 0;
    c.type = take_text(rest);
    if (c.bound_count >= 1)
        c.start = take_text(rest);
    if (c.bound_count >= 2)
        c.end = take_text(rest);
    c.file = rest;
    if ((control & 0x7cu) == 0x7cu) {
        const std::size_t length = 65532 + c.file.size() % 8;
        if (c.file.size() < length)
            c.file.insert(0, length - c.file.size(), '\0');
    }
    return c;
}

const std::string& file_path()
{
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string name =
            std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/vortell-fuzz-XXXXXX";
        const int fd = mkstemp(name.data());
        if (fd < 0) {
            std::perror("vortell fuzzer: mkstemp");
            std::abort();
        }
        close(fd);
        return name;
    }();
    return path;
}

void remove_file()
{
    std::remove(file_path().c_str());
}

void write_file(const std::string& bytes)
{
    std::FILE* file = std::fopen(file_path().c_str(), "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        std::fclose(file) != 0) {
        std::perror("vortell fuzzer: writing the input file");
        std::abort();
    }
}

[[noreturn]] void fail(const char* what, const std::string& output)
{
    std::fprintf(stderr, "vortell fuzzer: %s\n--- output ---\n%s--- end ---\n", what,
                 output.c_str());
    std::abort();
}

// The four-column fields of a style, as printf renders them (" %3d" and "%#4x"), and the byte
// each stands for: what the output is read back with.
using FieldValues = std::unordered_map<std::string, unsigned char>;

FieldValues printf_fields(const char* format)
{
    FieldValues fields;
    for (unsigned value = 0; value < 256; ++value) {
        char field[8];
        std::snprintf(field, sizeof field, format, value);
        fields.emplace(field, static_cast<unsigned char>(value));
    }
    return fields;
}

// Reads one field; false when it is not exactly how the style renders some byte.
bool read_field(std::string_view field, char style, unsigned char& value)
{
    static const FieldValues decimal = printf_fields(" %3u");
    static const FieldValues hexadecimal = printf_fields("%#4x");
    const FieldValues& fields = style == 'd' ? decimal : hexadecimal;
    const auto found = fields.find(std::string(field));
    if (found == fields.end())
        return false;
    value = found->second;
    return true;
}

// Reads back a run's whole output as an initializer in `style`, closing line feed included;
// false when it is not exactly the format: its braces, the fields, the commas, twelve a line.
bool read_back(std::string_view text, char style, std::string& values)
{
    constexpr std::string_view prologue = "\n{\n    ";
    constexpr std::string_view epilogue = "\n};\n\n";
    if (!text.starts_with(prologue))
        return false;
    text.remove_prefix(prologue.size());
    if (text == epilogue)
        return true;
    for (std::size_t count = 1;; ++count) {
        unsigned char value = 0;
        if (text.size() < 4 || !read_field(text.substr(0, 4), style, value))
            return false;
        values.push_back(static_cast<char>(value));
        text.remove_prefix(4);
        if (text == epilogue)
            return true;
        const std::string_view separator = count % 12 == 0 ? ",\n    " : ",";
        if (!text.starts_with(separator))
            return false;
        text.remove_prefix(separator.size());
    }
}

void expect_message(int status, const std::string& output, const std::string& message)
{
    if (status != 1)
        fail("a failure did not give status 1", output);
    if (output != message + "\n\n")
        fail(("expected the message: " + message).c_str(), output);
}

void check(const Case& c, int status, const std::string& output)
{
    if (c.short_line) {
        expect_message(status, output,
                       "16bit usage: VORTELL <infile> <type D:H> <start> <end>\n"
                       "The <start> defaults to 0, the <end> defaults to the eof");
        return;
    }
    if (c.file.size() > 65535) {
        expect_message(status, output,
                       "The requested file \"" + file_path() + "\" is larger than 65535 bytes");
        return;
    }
    const std::size_t start = c.bound_count >= 1 ? reference_bound(c.start) : 0;
    const std::size_t end = std::min<std::size_t>(
        c.bound_count >= 2 ? reference_bound(c.end) : c.file.size(), c.file.size());
    const char letter = c.type.empty() ? '\0' : c.type[0];
    const bool known =
        letter != '\0' && std::string_view("dDhH").find(letter) != std::string_view::npos;
    if (start < end && !known) {
        expect_message(status, output, "Unknown type \"" + c.type + "\": expected D or H");
        return;
    }
    if (status != 0)
        fail("an initializer was expected, with status 0", output);
    const std::string expected = start < end ? c.file.substr(start, end - start) : "";
    std::string values;
    const char style = letter == 'h' || letter == 'H' ? 'h' : 'd';
    if (!read_back(output, style, values))
        fail("the output is not an initializer in the format", output);
    if (values != expected)
        fail("the values written are not the bytes of the range", output);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    file_path();
    std::atexit(remove_file);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const Case c = decode(data, size);
    write_file(c.file);
    const char* const argv[] = {"vortell",       file_path().c_str(), c.type.c_str(),
                                c.start.c_str(), c.end.c_str(),       "ignored"};
    const int argc = c.short_line ? 1 + static_cast<int>(c.file.size() % 2)
                                  : 3 + c.bound_count + (c.extra_argument ? 1 : 0);

    char* buffer = nullptr;
    std::size_t length = 0;
    std::FILE* out = open_memstream(&buffer, &length);
    if (out == nullptr)
        std::abort();
    const int status = run(argc, argv, out);
    std::fclose(out);
    const std::string output(buffer, length);
    std::free(buffer);
    check(c, status, output);
    return 0;
}
