// The companion's command line: conventional options, then the tool's own operands.
#pragma once

#include <cstddef>
#include <cstdio>
#include <span>
#include <string_view>
#include <vector>

#include "copies/compression.h"
#include "initializer_writer.h"
#include "request.h"

// The name every message of the program begins with.
inline constexpr std::string_view program = "vortell-embed";

struct EmbedOptions {
    Request request{};
    const char* output = nullptr;
    const char* name = nullptr;    // write the linkable form under this name
    const char* header = nullptr;  // with a name: also the header that declares it
    const char* bytes = nullptr;   // with a name: the copy of the bytes that the assembler includes
    const char* object = nullptr;  // with a name or a table: the object that holds the bytes
    const char* machine = nullptr;      // the machine the object is for: x64, x86 or arm64
    const char* object_like = nullptr;  // or an ELF object whose machine and ABI it takes
    const char* visibility = nullptr;   // with object_like: that of the arrays
    const char* align_text = nullptr;   // as given
    std::size_t align = 1;
    bool nul = false;                // with a name: a 0 byte after the array
    const char* table = nullptr;     // write the table form under this name, of `files`
    std::vector<const char*> bases;  // with a table: the folders its paths are relative to
    const char* list = nullptr;      // with a table: a file naming more files, one a line
    bool etags = false;              // with a table: each file's SHA-256, quoted, as an ETag
    bool short_etags = false;        // with etags: 128 bits of it in base64url
    bool media_types = false;        // with a table: each file's media type, for Content-Type
    std::vector<const char*> media_type_rules;  // SUFFIX=TYPE, which extend or override them
    std::vector<const char*> compress;          // with a table: gzip, br, zstd: copies in each,
    std::vector<WayAsked> ways;                 // read from it, each at its level
    const char* compress_margin = nullptr;      // the percent a copy is smaller by, at least,
    unsigned margin = 10;                       // read from it
    const char* copies_cache = nullptr;         // a folder that keeps the copies between runs
    std::vector<const char*> compress_exclude;  // patterns of paths that get no copies
    bool compressed_only = false;  // of a file that has a copy, the copies alone are kept
    bool from_disk = false;        // with a table: find reads each file from disk, for development
    const char* type = nullptr;    // with a table: the value style of the portable form,
    ValueStyle style = ValueStyle::hexadecimal;  // read from it
    std::vector<const char*> folders;            // with a table: folders whose files it also holds
    bool hidden = false;                         // under the folders: names that start with . too
    bool no_links = false;                       // under the folders: symbolic links left out
    std::vector<const char*> include, exclude;   // under the folders: patterns of paths
    std::vector<const char*> skip;               // folders never walked
    bool skip_builds = false;                    // nor any build folder of CMake or Meson
    std::vector<const char*> depfiles;           // with a table: where to say what the run read, in
                                                 // shares
    std::vector<const char*> depfile_targets;    // the target each names: OUTPUT by default
    const char* depfile_links = nullptr;         // where links stand for names a rule cannot hold
    bool depfile_for_make = false;  // every name through a link, as CMake's Makefiles need
    std::span<const char* const> files;
};

enum class Parsed { run, help, version, bad };

// Reads the command line into `options`. Where it is bad, says why on standard error first.
Parsed parse_embed_options(int argc, const char* const argv[], EmbedOptions& options);

// The text of --help.
void write_embed_help(std::FILE* out);
