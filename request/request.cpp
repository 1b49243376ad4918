#include "request.h"

#include <algorithm>
#include <string>

#include "file_image.h"
#include "parse_bound.h"

namespace {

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

// Settles the value style of a settled range.
Refusal settle_style(const Request& request, Excerpt& excerpt)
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

// Settles the range of a loaded file of `length` bytes as the tool always has, then the style.
Refusal settle(const Request& request, std::uint16_t length, Excerpt& excerpt)
{
    // The bounds are read only once the file is loaded.
    const std::uint16_t end = std::min(request.end ? parse_bound(request.end) : length, length);
    excerpt.end = end;
    excerpt.start = std::min(request.start ? parse_bound(request.start) : std::uint16_t{0}, end);
    return settle_style(request, excerpt);
}

}  // namespace

Refusal load_request(const Request& request, Excerpt& excerpt)
{
    FileImage image;
    if (const Refusal refusal = refusal_of(load_file_image(request.infile, image));
        refusal != Refusal::none)
        return refusal;
    excerpt.bytes = std::move(image.bytes);
    return settle(request, image.length, excerpt);
}

Refusal load_linkable_request(const Request& request, Excerpt& excerpt)
{
    FileBytes file;
    if (const Refusal refusal = refusal_of(load_file_bytes(request.infile, file));
        refusal != Refusal::none)
        return refusal;
    excerpt.bytes = std::move(file.bytes);
    if (file.length <= max_image_length)
        return settle(request, static_cast<std::uint16_t>(file.length), excerpt);
    if (request.start != nullptr || request.end != nullptr)
        return Refusal::range_of_a_large_file;
    excerpt.start = 0;
    excerpt.end = file.length;
    return settle_style(request, excerpt);
}

std::string refusal_message(Refusal refusal, const Request& request)
{
    const std::string infile = request.infile;
    switch (refusal) {
    case Refusal::none:
        break;
    case Refusal::not_opened:
        return "Could not open the requested file \"" + infile + "\"";
    case Refusal::too_large:
        return "The requested file \"" + infile + "\" is larger than " +
               std::to_string(max_image_length) + " bytes";
    case Refusal::read_failed:
        return "Could not read the requested file \"" + infile + "\"";
    case Refusal::unknown_type:
        return std::string("Unknown type \"") + request.type + "\": expected D or H";
    case Refusal::range_of_a_large_file:
        return "The requested file \"" + infile + "\" is larger than " +
               std::to_string(max_image_length) + " bytes, so it takes no START or END";
    case Refusal::stream_too_large:
        return "The requested file \"" + infile + "\" is a stream of more than " +
               std::to_string(max_bytes_length) + " bytes";
    case Refusal::too_large_to_link:
        return "The requested file \"" + infile + "\" is larger than " +
               std::to_string(max_bytes_length) + " bytes, the most a program is sure to link";
    }
    return "";
}
