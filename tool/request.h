// What a command line like vortell's asks for, and why it may get no initializer: shared by the
// tool and by every program built on it, so that all say the same thing in the same words.
#pragma once

#include <cstdint>
#include <cstdio>

#include "file_image.h"

// `vortell infile type [start [end]]`; start and end are null where absent.
struct Request {
    const char* infile;
    const char* type;
    const char* start = nullptr;
    const char* end = nullptr;
};

enum class Refusal { none, not_opened, too_large, read_failed, unknown_type };

// The image and the range a request settles on: start 0 and end the image's length where
// absent, each read as the tool reads its bounds, and kept within the image.
struct Loaded {
    FileImage image;
    std::uint16_t start = 0;
    std::uint16_t end = 0;
};

// Loads the request's file, settles its range and, where the range holds bytes, checks its type
// letter: everything that can refuse it, before anything is written. Returns Refusal::none, or
// why not.
Refusal load_request(const Request& request, Loaded& loaded);

// Writes the one line that says why, without its line end.
void write_refusal(std::FILE* out, Refusal refusal, const Request& request);
