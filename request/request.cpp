#include "request.h"

#include <algorithm>
#include <string>

#include "parse_bound.h"

Refusal load_request(const Request& request, Excerpt& excerpt)
{
    switch (load_file_image(request.infile, excerpt.image)) {
    case LoadOutcome::loaded:
        break;
    case LoadOutcome::not_opened:
        return Refusal::not_opened;
    case LoadOutcome::too_large:
        return Refusal::too_large;
    case LoadOutcome::read_failed:
        return Refusal::read_failed;
    }
    // The bounds are read only once the file is loaded.
    const std::uint16_t length = excerpt.image.length;
    excerpt.end = std::min(request.end ? parse_bound(request.end) : length, length);
    excerpt.start = std::min(request.start ? parse_bound(request.start) : std::uint16_t{0}, excerpt.end);
    // The letter matters only when a value is due.
    if (excerpt.start == excerpt.end)
        return Refusal::none;
    const std::optional<ValueStyle> style = value_style(request.type[0]);
    if (!style)
        return Refusal::unknown_type;
    excerpt.style = *style;
    return Refusal::none;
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
    }
    return "";
}
