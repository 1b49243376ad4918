#include "commit/ownership.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "c_text.h"
#include "hash/digest.h"
#include "initializer_writer.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "platform/where.h"

#ifdef __linux__
#include <cerrno>

#include <sys/xattr.h>
#endif

namespace {

constexpr std::string_view seal_start = "/* vortell-embed seal ";
constexpr std::string_view seal_end = " */";
constexpr std::size_t block = 65536;

// The digest of the first `length` bytes of `in`, from where it stands, and of `file` where
// they were written, or nullopt.
std::optional<std::string> digest_of(std::FILE* in, long long length,
                                     const std::filesystem::path& file)
{
    Digest digest = new_digest();
    const auto wanted = static_cast<std::uintmax_t>(length);
    if (!add_stream(digest, in, wanted) || digest.total != wanted)
        return std::nullopt;
    add_place(digest, file);
    return digest_text(digest);
}

bool seek(std::FILE* in, long long offset)
{
#ifdef _WIN32
    return _fseeki64(in, offset, SEEK_SET) == 0;
#else
    return fseeko(in, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

// The whole of a file of at most `most` bytes, or nullopt.
std::optional<std::string> contents(const char* path, std::size_t most)
{
    std::FILE* in = open_regular(path_of(path));
    if (in == nullptr)
        return std::nullopt;
    std::string text;
    std::vector<char> buffer(block);
    std::size_t got;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0 && text.size() <= most)
        text.append(buffer.data(), got);
    const bool whole = !std::ferror(in) && std::feof(in) && text.size() <= most;
    std::fclose(in);
    return whole ? std::optional(text) : std::nullopt;
}

// The text as the writers give it, from the bytes that C's text streams store here: on Windows
// each line feed stored as CR LF, and a line feed alone there is no text of theirs.
std::string as_written(const std::string& stored)
{
#ifdef _WIN32
    std::string text;
    for (std::size_t i = 0; i < stored.size(); ++i) {
        if (stored[i] == '\r' && i + 1 < stored.size() && stored[i + 1] == '\n')
            continue;
        if (stored[i] == '\n' && (i == 0 || stored[i - 1] != '\r'))
            return "";
        text += stored[i];
    }
    return text;
#else
    return stored;
#endif
}

std::string_view line_without_its_end(std::string_view line)
{
    return line.substr(0, line.size() - 1);
}

// The size of the file at `path`, or -1.
long long size_of(const char* path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_of(path), error);
    return error ? -1 : static_cast<long long>(size);
}

std::string rendered(std::span<const unsigned char> bytes, ValueStyle style)
{
    std::FILE* out = std::tmpfile();
    if (out == nullptr)
        return "";
    write_tool_output(out, bytes, style);
    if (!seek(out, 0)) {
        std::fclose(out);
        return "";
    }
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, out)) > 0)
        text.append(buffer, got);
    std::fclose(out);
    return text;
}

constexpr const char* written_mark = "user.vortell-embed";

// The text of the place where a file is written, as its mark and its seal give it.
std::string place_text(const std::filesystem::path& file)
{
    return generic_text_of(file.lexically_normal());
}

// Whether the file at `path` bears the mark of having been written there. On a file system that
// keeps no marks nothing proves it: its text alone is a copy's as well.
bool marked_as_written_at(const char* path)
{
#ifdef __linux__
    const std::filesystem::path file = file_at(path);
    if (file.empty())
        return false;
    const std::string place = place_text(file);
    std::string mark(place.size() + 1, '\0');
    const ssize_t got = ::getxattr(path, written_mark, mark.data(), mark.size());
    if (got < 0)
        return false;
    return static_cast<std::size_t>(got) == place.size() &&
           mark.compare(0, place.size(), place) == 0;
#else
    (void)path;
    return true;
#endif
}

}  // namespace

bool keeps_marks(const char* path)
{
#ifdef __linux__
    char mark[1];
    return ::getxattr(path, written_mark, mark, 0) >= 0 || errno != ENOTSUP;
#else
    (void)path;
    return true;
#endif
}

void mark_written_at(std::FILE* out, const std::filesystem::path& file)
{
#ifdef __linux__
    const std::string place = place_text(file);
    ::fsetxattr(fileno(out), written_mark, place.data(), place.size(), 0);
#else
    (void)out;
    (void)file;
#endif
}

void add_place(Digest& digest, const std::filesystem::path& file)
{
    if (file.empty())
        return;
    const std::string place = place_text(file);
    constexpr unsigned char line_end = '\n';
    add_bytes(digest, {&line_end, 1});
    add_bytes(digest, {reinterpret_cast<const unsigned char*>(place.data()), place.size()});
}

std::filesystem::path file_at(const char* path)
{
    Destination destination;
    if (follow(path, destination) || destination.descriptor >= 0)
        return {};
    return destination.file;
}

std::string seal_line(std::string_view digest)
{
    return std::string(seal_start) + std::string(digest) + std::string(seal_end) + "\n";
}

bool holds_an_initializer(const char* path)
{
    // The initializer of the largest file the tool takes, in its widest values, fits.
    const std::optional<std::string> read = contents(path, 1 << 20);
    if (!read)
        return false;
    const std::string text = as_written(*read);
    const std::size_t open = text.find('{'), close = text.rfind('}');
    if (open == std::string::npos || close == std::string::npos || close < open)
        return false;
    // Every value between the braces, read back; then the bytes written anew in either style
    // must be the text, which settles what stands around them.
    std::vector<unsigned char> bytes;
    const std::string_view values(text.data() + open + 1, close - open - 1);
    for (std::size_t at = 0; at < values.size();) {
        const std::size_t start = values.find_first_not_of(" ,\n", at);
        if (start == std::string_view::npos)
            break;
        std::size_t end = values.find_first_of(" ,\n", start);
        if (end == std::string_view::npos)
            end = values.size();
        const std::string_view token = values.substr(start, end - start);
        const bool hexadecimal = token.starts_with("0x");
        const std::string_view digits = hexadecimal ? token.substr(2) : token;
        unsigned value = 0;
        if (digits.empty() || digits.size() > 3)
            return false;
        for (const char c : digits) {
            const int digit = c >= '0' && c <= '9'                  ? c - '0'
                              : hexadecimal && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                    : -1;
            if (digit < 0)
                return false;
            value = value * (hexadecimal ? 16 : 10) + static_cast<unsigned>(digit);
        }
        if (value > 255)
            return false;
        bytes.push_back(static_cast<unsigned char>(value));
        at = end;
    }
    return (rendered(bytes, ValueStyle::decimal) == text ||
            rendered(bytes, ValueStyle::hexadecimal) == text) &&
           marked_as_written_at(path);
}

bool holds_a_sealed_text(const char* path)
{
    const std::filesystem::path file = file_at(path);
    std::FILE* in = file.empty() ? nullptr : open_regular(file);
    if (in == nullptr)
        return false;
    bool sealed = false;
    // The seal's line: its start, sixteen digits, its end, and one line end or the other.
    const std::size_t line = seal_start.size() + 16 + seal_end.size();
    char tail[80];
    const long long size = size_of(path);
    for (const std::string_view line_end : {std::string_view("\n"), std::string_view("\r\n")}) {
        const long long length = static_cast<long long>(line + line_end.size());
        if (sealed || size < length || !seek(in, size - length) ||
            std::fread(tail, 1, static_cast<std::size_t>(length), in) !=
                static_cast<std::size_t>(length))
            continue;
        const std::string_view seen(tail, static_cast<std::size_t>(length));
        if (!seen.starts_with(seal_start) ||
            !seen.ends_with(std::string(seal_end) + std::string(line_end)))
            continue;
        const std::string_view digest = seen.substr(seal_start.size(), 16);
        const std::optional<std::string> actual =
            seek(in, 0) ? digest_of(in, size - length, file) : std::nullopt;
        sealed = actual && *actual == digest;
    }
    std::fclose(in);
    return sealed;
}

bool holds_the_copy_of(const char* copy, const char* source, std::string_view copy_in_source)
{
    if (!holds_a_sealed_text(source))
        return false;
    const std::optional<std::string> text = contents(source, std::size_t{1} << 30);
    std::FILE* in = text ? open_regular(path_of(copy)) : nullptr;
    if (in == nullptr)
        return false;
    const long long size = size_of(copy);
    // By its digest alone, as the source that names it gives it.
    const std::optional<std::string> digest = size >= 0 ? digest_of(in, size, "") : std::nullopt;
    std::fclose(in);
    return digest &&
           text->find(".incbin \\\"" + std::string(copy_in_source) + "\\\"") != std::string::npos &&
           text->find(line_without_its_end(copy_digest_statement(*digest))) != std::string::npos;
}
