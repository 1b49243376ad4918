#include "request.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "file_image.h"
#include "parse_bound.h"

namespace {

// Settles the value style of a settled range.
Refusal read_style(const Request& request, Excerpt& excerpt)
{
    // The letter matters only when a value is due.
    if (excerpt.start == excerpt.end || request.type == nullptr)
        return Refusal::none;
    const std::optional<ValueStyle> style = value_style(request.type[0]);
    if (!style)
        return Refusal::unknown_type;
    excerpt.style = *style;
    return Refusal::none;
}

// Reads the range of a loaded file of `length` bytes as the tool always has, then the style.
Refusal read_range(const Request& request, std::uint16_t length, Excerpt& excerpt)
{
    // The bounds are read only once the file is loaded.
    const std::uint16_t end = std::min(request.end ? parse_bound(request.end) : length, length);
    excerpt.end = end;
    excerpt.start = std::min(request.start ? parse_bound(request.start) : std::uint16_t{0}, end);
    return read_style(request, excerpt);
}

}  // namespace

Refusal refusal_of(LoadOutcome outcome)
{
    switch (outcome) {
    case LoadOutcome::loaded:
        break;
    case LoadOutcome::not_opened:
        return Refusal::not_opened;
    case LoadOutcome::too_large:
        return Refusal::too_large;
    case LoadOutcome::stream_too_large:
        return Refusal::stream_too_large;
    case LoadOutcome::too_large_to_link:
        return Refusal::too_large_to_link;
    case LoadOutcome::read_failed:
        return Refusal::read_failed;
    }
    return Refusal::none;
}

Refusal load_request(const Request& request, Excerpt& excerpt)
{
    FileImage image;
    const Refusal refusal = refusal_of(load_file_image(request.infile, image));
    excerpt.bytes = std::move(image.bytes);
    return refusal != Refusal::none ? refusal : read_range(request, image.length, excerpt);
}

Refusal load_linkable_request(const Request& request, Excerpt& excerpt)
{
    FileBytes file;
    if (const Refusal refusal = refusal_of(load_file_bytes(request.infile, file));
        refusal != Refusal::none)
        return refusal;
    excerpt.bytes = std::move(file.bytes);
    if (file.length <= max_image_length)
        return read_range(request, static_cast<std::uint16_t>(file.length), excerpt);
    if (request.start != nullptr || request.end != nullptr)
        return Refusal::range_of_a_large_file;
    excerpt.start = 0;
    excerpt.end = file.length;
    return read_style(request, excerpt);
}

Refusal settle_large_request(const Request& request, std::uint64_t size, const LinkLimit& limit,
                             Excerpt& excerpt)
{
    if (size > limit.most)
        return limit.refusal;
    if (request.start != nullptr || request.end != nullptr)
        return Refusal::range_of_a_large_file;
    excerpt.start = 0;
    excerpt.end = static_cast<std::size_t>(size);
    return read_style(request, excerpt);
}

namespace {

// Each refusal's words, with %s for the file's name, or for the type where the type is refused.
// They hold their numbers as text, so that saying them needs no memory.
static_assert(max_image_length == 65535 && max_bytes_length == 1073741824);
const char* refusal_format(Refusal refusal)
{
    switch (refusal) {
    case Refusal::none:
        break;
    case Refusal::not_opened:
        return "Could not open the requested file \"%s\"";
    case Refusal::too_large:
        return "The requested file \"%s\" is larger than 65535 bytes";
    case Refusal::read_failed:
        return "Could not read the requested file \"%s\"";
    case Refusal::unknown_type:
        return "Unknown type \"%s\": expected D or H";
    case Refusal::range_of_a_large_file:
        return "The requested file \"%s\" is larger than 65535 bytes, so it takes no START or END";
    case Refusal::stream_too_large:
        return "The requested file \"%s\" is a stream of more than 1073741824 bytes";
    case Refusal::too_large_to_link:
        return "The requested file \"%s\" is larger than 1073741824 bytes, the most a program is "
               "sure to link";
    case Refusal::too_large_for_coff:
        return "The requested file \"%s\" is larger than 4294967295 bytes, the most a COFF object "
               "holds";
    }
    return "%s";
}

// Why the file at `path` cannot be opened to be read, as the system says it now; empty where it
// can be, or nothing tells.
std::string why_not_opened(const char* path)
{
    std::error_code error;
    const std::filesystem::path file(path);
    if (std::filesystem::is_directory(std::filesystem::status(file, error)))
        return std::make_error_code(std::errc::is_a_directory).message();
#ifdef _WIN32
    std::FILE* in = std::fopen(path, "rb");
    const int reason = errno;
    if (in != nullptr)
        std::fclose(in);
    return in != nullptr ? "" : std::generic_category().message(reason);
#else
    // Without waiting, as for a FIFO with no writer.
    const int descriptor = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    const int reason = errno;
    if (descriptor >= 0)
        ::close(descriptor);
    return descriptor >= 0 ? "" : std::generic_category().message(reason);
#endif
}

const char* refused_text(Refusal refusal, const Request& request)
{
    return refusal == Refusal::unknown_type ? request.type : request.infile;
}

}  // namespace

void write_refusal(std::FILE* out, Refusal refusal, const Request& request)
{
    std::fprintf(out, refusal_format(refusal), refused_text(refusal, request));
}

std::string refusal_message(Refusal refusal, const Request& request)
{
    const char* format = refusal_format(refusal);
    const char* text = refused_text(refusal, request);
    std::string message(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, text)), '\0');
    std::snprintf(message.data(), message.size() + 1, format, text);
    return message;
}

std::string refusal_message_with_reason(Refusal refusal, const Request& request, const char* path)
{
    std::string message = refusal_message(refusal, request);
    if (refusal == Refusal::not_opened)
        if (const std::string reason = why_not_opened(path != nullptr ? path : request.infile);
            !reason.empty())
            message += ": " + reason;
    return message;
}
