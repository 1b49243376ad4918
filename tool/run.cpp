#include "run.h"

#include <cstdint>

#include "file_image.h"
#include "initializer_writer.h"
#include "parse_bound.h"

int run(int argc, const char* const argv[], std::FILE* out)
{
    if (argc < 3) {
        std::fputs("16bit usage: VORTELL <infile> <type D:H> <start> <end>\n"
                   "The <start> defaults to 0, the <end> defaults to the eof\n\n",
                   out);
        return 1;
    }
    const char* infile = argv[1];
    const char* type = argv[2];

    FileImage image;
    switch (load_file_image(infile, image)) {
    case LoadOutcome::loaded:
        break;
    case LoadOutcome::not_opened:
        std::fprintf(out, "Could not open the requested file \"%s\"\n\n", infile);
        return 1;
    case LoadOutcome::too_large:
        std::fprintf(out, "The requested file \"%s\" is larger than %u bytes\n\n", infile,
                     unsigned{max_image_length});
        return 1;
    case LoadOutcome::read_failed:
        std::fprintf(out, "Could not read the requested file \"%s\"\n\n", infile);
        return 1;
    }

    const std::uint16_t start = argc > 3 ? parse_bound(argv[3]) : 0;
    const std::uint16_t end = argc > 4 ? parse_bound(argv[4]) : image.length;
    if (!write_initializer(out, image, start, end, type[0])) {
        std::fprintf(out, "Unknown type \"%s\": expected D or H\n\n", type);
        return 1;
    }
    std::fputs("\n", out);
    return 0;
}
