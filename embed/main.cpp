// vortell-embed: writes what vortell prints into a file, or C source and a header that define
// and declare the bytes under a name, as a build step needs: whole, only when changed, and with
// the reason on standard error when it cannot.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>

#include "c_source_writer.h"
#include "initializer_writer.h"
#include "options.h"
#include "replace_file.h"
#include "request.h"

#ifndef VORTELL_VERSION
#define VORTELL_VERSION "unknown"
#endif

namespace {

int finish_standard_output()
{
    if (std::ferror(stdout) || std::fclose(stdout) != 0) {
        std::fprintf(stderr, "vortell-embed: could not write standard output: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return 0;
}

int embed(const EmbedOptions& options)
{
    const Request& request = options.request;
    Loaded loaded;
    const Refusal refusal = load_request(request, loaded);
    if (refusal != Refusal::none) {
        remove_stale(options.output);
        if (options.header != nullptr)
            remove_stale(options.header);
        std::fputs("vortell-embed: ", stderr);
        write_refusal(stderr, refusal, request);
        std::fputs("\n", stderr);
        return 1;
    }
    // The request is checked: the writers have nothing left to refuse.
    const char letter = request.type[0];
    const bool written = replace_file(options.output, [&](std::FILE* out) {
        if (options.name != nullptr) {
            write_c_source(out, loaded.image, loaded.start, loaded.end, letter, options.name,
                           options.align);
            return;
        }
        // Exactly what the tool prints, its closing line feed included.
        write_initializer(out, loaded.image, loaded.start, loaded.end, letter);
        std::fputs("\n", out);
    });
    if (!written)
        return 1;
    if (options.header != nullptr &&
        !replace_file(options.header, [&](std::FILE* out) { write_c_header(out, options.name); })) {
        remove_stale(options.output);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    EmbedOptions options;
    switch (parse_embed_options(argc, argv, options)) {
    case Parsed::bad:
        return 1;
    case Parsed::help:
        write_embed_help(stdout);
        return finish_standard_output();
    case Parsed::version:
        std::puts("vortell-embed " VORTELL_VERSION);
        return finish_standard_output();
    case Parsed::run:
        break;
    }
    try {
        return embed(options);
    } catch (const std::bad_alloc&) {
        // Paths and file contents are held in memory; without it nothing is written.
        remove_stale(options.output);
        std::fputs("vortell-embed: out of memory\n", stderr);
        return 1;
    }
}
