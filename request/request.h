// What a command line like vortell's asks for, and why it may get no initializer: shared by the
// tool and by every program built on it, so that all say the same thing in the same words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>

#include "file_image.h"
#include "initializer_writer.h"

// `vortell infile type [start [end]]`; start and end are null where absent, and so is type in
// the linkable form, which has a value style of its own to fall back on.
struct Request {
    const char* infile;
    const char* type;
    const char* start = nullptr;
    const char* end = nullptr;
};

enum class Refusal {
    none,
    not_opened,
    too_large,
    read_failed,
    unknown_type,
    range_of_a_large_file,  // the linkable form: positions are 16-bit, so it takes no range
    stream_too_large,       // the linkable form: a pipe or device that gives too much, or no end
    too_large_to_link,      // the linkable form: a file larger than a program is sure to hold
    too_large_for_coff,     // the linkable form: a file larger than a COFF object holds
};

// The most bytes the linkable form takes, of one file or of a table's files together, as its
// platform links them, the refusal of more, and how that refusal says the limit.
struct LinkLimit {
    std::uint64_t most = max_bytes_length;
    Refusal refusal = Refusal::too_large_to_link;
    const char* said = "the most a program is sure to link";
};

// What the writers write: positions start up to (not including) end of `bytes`, in `style`.
// Made by the loaders below alone, so that start <= end <= the bytes loaded always holds.
struct Excerpt {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t start = 0;
    std::size_t end = 0;
    ValueStyle style = ValueStyle::hexadecimal;

    std::span<const unsigned char> range() const { return {bytes.get() + start, end - start}; }
};

// Loads the request's file and settles what is to be written: start 0 and end the image's
// length where absent, each read as the tool reads its bounds and kept within the image, and,
// where the range holds bytes, the value style of its type letter. Everything that can refuse a
// request is settled here, before anything is written. Returns Refusal::none, or why not.
Refusal load_request(const Request& request, Excerpt& excerpt);

// Why a file could not be loaded, said as a refusal (none where it was).
Refusal refusal_of(LoadOutcome outcome);

// The same for the linkable form, which takes a file of any size: one of at most 65,535 bytes
// is settled as load_request settles it; a larger one is taken whole and refuses a range. With
// no type letter the bytes are written in hexadecimal.
Refusal load_linkable_request(const Request& request, Excerpt& excerpt);

// The same for a regular file of `size` bytes, more than positions hold, that is read in pieces
// as the outputs are written, not loaded: the whole file, since such a file takes no START or
// END, up to the most of `limit`, and the value style of its type letter. The excerpt holds no
// bytes.
Refusal settle_large_request(const Request& request, std::uint64_t size, const LinkLimit& limit,
                             Excerpt& excerpt);

// The one line that says why, without its line end: written where it goes, as the tool says it
// even when no memory is left, or as a string.
void write_refusal(std::FILE* out, Refusal refusal, const Request& request);
std::string refusal_message(Refusal refusal, const Request& request);

// The same, for vortell-embed, whose words may say more than the tool's: a file not opened gets
// the system's reason, as a look at it now gives it ("Permission denied", "Is a directory"),
// at `path` where the file is opened by another name than the request's.
std::string refusal_message_with_reason(Refusal refusal, const Request& request,
                                        const char* path = nullptr);
