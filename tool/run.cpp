#include "run.h"

#include "initializer_writer.h"
#include "request.h"

int run(int argc, const char* const argv[], std::FILE* out)
{
    if (argc < 3) {
        std::fputs("16bit usage: VORTELL <infile> <type D:H> <start> <end>\n"
                   "The <start> defaults to 0, the <end> defaults to the eof\n\n",
                   out);
        return 1;
    }
    const Request request{argv[1], argv[2], argc > 3 ? argv[3] : nullptr,
                          argc > 4 ? argv[4] : nullptr};
    Excerpt excerpt;
    const Refusal refusal = load_request(request, excerpt);
    if (refusal != Refusal::none) {
        // A message ends its line and then, like the initializer, gets the closing line feed.
        write_refusal(out, refusal, request);
        std::fputs("\n\n", out);
        return 1;
    }
    // The request is checked: the writer has nothing left to refuse.
    write_tool_output(out, excerpt.range(), excerpt.style);
    return 0;
}
