// What a command line like vortell's asks for, and why it may get no initializer: shared by the
// tool and by every program built on it, so that all say the same thing in the same words.
#pragma once

#include <string>

#include "initializer_writer.h"

// `vortell infile type [start [end]]`; start and end are null where absent.
struct Request {
    const char* infile;
    const char* type;
    const char* start = nullptr;
    const char* end = nullptr;
};

enum class Refusal { none, not_opened, too_large, read_failed, unknown_type };

// Loads the request's file and settles what is to be written: start 0 and end the image's
// length where absent, each read as the tool reads its bounds and kept within the image, and,
// where the range holds bytes, the value style of its type letter. Everything that can refuse a
// request is settled here, before anything is written. Returns Refusal::none, or why not.
Refusal load_request(const Request& request, Excerpt& excerpt);

// The one line that says why, without its line end.
std::string refusal_message(Refusal refusal, const Request& request);
