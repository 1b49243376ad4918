// The bytes of a table's files as the outputs are written: read in pieces, so that memory holds
// a piece however large the files, and each exactly as long as it was when the table was
// settled, so that the sizes the sources give are the sizes of the bytes they hold.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "read_bytes.h"

// Gives the `size` bytes of the file at `path`, named `named` in what is said of it, opened at
// the first read. Where the file cannot be read, or gives fewer bytes or more, it gives what it
// can and `problem` says why, so that nothing written from it stands.
ReadBytes read_settled(const std::string& path, const std::string& named, std::size_t size,
                       std::optional<std::string>& problem);

// `read` of the `size` bytes of a file, which gives `done` their SHA-256, as text, once all are
// read; never where fewer come.
ReadBytes with_digest(ReadBytes read, std::size_t size,
                      std::function<void(const std::string&)> done);

// Reads what is left of `read`, so that a digest of it is complete (see with_digest).
void read_to_the_end(const ReadBytes& read);
