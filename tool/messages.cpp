/*
 * Words each failed load as one sentence that quotes the file name; a loaded outcome writes
 * nothing.
 */
#include "messages.h"

void write_load_failure(std::FILE* out, LoadOutcome outcome, const char* infile)
{
    switch (outcome) {
    case LoadOutcome::loaded:
        return;
    case LoadOutcome::not_opened:
        std::fprintf(out, "Could not open the requested file \"%s\"", infile);
        return;
    case LoadOutcome::too_large:
        // The braces convert the limit to unsigned int, the type %u needs from a variadic call,
        // and reject a narrowing conversion.
        std::fprintf(out, "The requested file \"%s\" is larger than %u bytes", infile,
                     unsigned{max_image_length});
        return;
    case LoadOutcome::read_failed:
        std::fprintf(out, "Could not read the requested file \"%s\"", infile);
        return;
    }
}

void write_unknown_type(std::FILE* out, const char* type)
{
    std::fprintf(out, "Unknown type \"%s\": expected D or H", type);
}
