// vortell: writes the bytes of a file as a C brace initializer on standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_image.h"
#include "initializer_writer.h"
#include "parse_bound.h"

namespace {

// Everything is said on standard output, so its failure is the one thing reported on standard
// error: a run whose output did not arrive must not look like a success.
int finish(int status)
{
    if (std::ferror(stdout) || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "vortell: could not write standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return status;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 3) {
        std::fputs("16bit usage: VORTELL <infile> <type D:H> <start> <end>\n"
                   "The <start> defaults to 0, the <end> defaults to the eof\n\n",
                   stdout);
        return finish(1);
    }
    const char* infile = argv[1];
    const char* type = argv[2];

    FileImage image;
    switch (load_file_image(infile, image)) {
    case LoadOutcome::loaded:
        break;
    case LoadOutcome::not_opened:
        std::printf("Could not open the requested file \"%s\"\n\n", infile);
        return finish(1);
    case LoadOutcome::too_large:
        std::printf("The requested file \"%s\" is larger than %u bytes\n\n", infile,
                    unsigned{max_image_length});
        return finish(1);
    case LoadOutcome::read_failed:
        std::printf("Could not read the requested file \"%s\"\n\n", infile);
        return finish(1);
    }

    const std::uint16_t start = argc > 3 ? parse_bound(argv[3]) : 0;
    const std::uint16_t end = argc > 4 ? parse_bound(argv[4]) : image.length;
    if (!write_initializer(stdout, image, start, end, type[0])) {
        std::printf("Unknown type \"%s\": expected D or H\n\n", type);
        return finish(1);
    }
    std::fputs("\n", stdout);
    return finish(0);
}
