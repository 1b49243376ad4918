/*
 * Settles a request before output starts: load_request loads the image, clamps the range and then
 * checks the type letter, and write_refusal words whatever Refusal comes back.
 */
#include "request.h"

#include <algorithm>

#include "initializer_writer.h"
#include "parse_bound.h"

Refusal load_request(const Request& request, Loaded& loaded)
{
    // A failed load returns from inside the switch, leaving the start and end of `loaded` as the
    // caller had them.
    switch (load_file_image(request.infile, loaded.image)) {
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
    const std::uint16_t length = loaded.image.length;
    // End is settled first because start is capped by it, which keeps start <= end <= length. With
    // length 100 and bounds parsed as 150 and 300, both become 100: an empty range.
    loaded.end = std::min(request.end ? parse_bound(request.end) : length, length);
    // A plain 0 would make the conditional an int, and std::min needs both arguments of one type.
    loaded.start = std::min(request.start ? parse_bound(request.start) : std::uint16_t{0}, loaded.end);
    // The letter matters only when a value is due.
    if (loaded.start < loaded.end && !is_value_style(request.type[0]))
        return Refusal::unknown_type;
    return Refusal::none;
}

void write_refusal(std::FILE* out, Refusal refusal, const Request& request)
{
    switch (refusal) {
    case Refusal::none:
        return;
    case Refusal::not_opened:
        std::fprintf(out, "Could not open the requested file \"%s\"", request.infile);
        return;
    case Refusal::too_large:
        std::fprintf(out, "The requested file \"%s\" is larger than %u bytes", request.infile,
                     unsigned{max_image_length});
        return;
    case Refusal::read_failed:
        std::fprintf(out, "Could not read the requested file \"%s\"", request.infile);
        return;
    case Refusal::unknown_type:
        std::fprintf(out, "Unknown type \"%s\": expected D or H", request.type);
        return;
    }
}
