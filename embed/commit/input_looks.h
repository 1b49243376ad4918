// What each input (a file, a folder walked, a list) was before the run read it, looked at again
// once every output is written and before any is put in place: an input changed meanwhile fails
// the run, so that no build system is told that outputs made of its old bytes are current. An
// edit after that look is later than the outputs, and the next build sees it.
#pragma once

#include <optional>
#include <span>
#include <string>

struct InputLook {
    std::string path;  // as it is opened
    std::string name;  // as it is named to the user
    bool seen = false;
    bool regular = false;  // a regular file, whose size is its bytes'
    unsigned long long device = 0, node = 0, size = 0;
    long long modified = 0, changed = 0;  // nanoseconds where the system tells them
};

// What `path` is now, links followed.
InputLook look_at_input(std::string path, std::string name);

// Why the run must fail where an input is not as it was looked at: "<name>" changed while it
// was read; build again.
std::optional<std::string> changed_since(std::span<const InputLook> looks);

// What is said of the file named `named` whose bytes were not the same each time they were read.
std::string changed_while_read(const std::string& named);
