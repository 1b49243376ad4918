#include "run.h"

#include <cstdint>

#include "file_image.h"
#include "initializer_writer.h"
#include "messages.h"
#include "parse_bound.h"

namespace {

// A message ends its line and then, like the initializer, gets the run's closing line feed.
int end_message(std::FILE* out)
{
    std::fputs("\n\n", out);
    return 1;
}

}  // namespace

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
    const LoadOutcome outcome = load_file_image(infile, image);
    if (outcome != LoadOutcome::loaded) {
        write_load_failure(out, outcome, infile);
        return end_message(out);
    }

    const std::uint16_t start = argc > 3 ? parse_bound(argv[3]) : 0;
    const std::uint16_t end = argc > 4 ? parse_bound(argv[4]) : image.length;
    if (!write_initializer(out, image, start, end, type[0])) {
        write_unknown_type(out, type);
        return end_message(out);
    }
    std::fputs("\n", out);
    return 0;
}
