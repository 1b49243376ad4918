// The bytes of a table's files as the outputs are written: read in pieces, so that memory holds
// a piece however large the files, and each exactly as long as it was when the table was
// settled, so that the sizes the sources give are the sizes of the bytes they hold.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "initializer_writer.h"

// Gives the `size` bytes of the file at `path`, named `named` in what is said of it, opened at
// the first read. Where the file cannot be read, or gives fewer bytes or more, it gives what it
// can and `problem` says why, so that nothing written from it stands.
ReadBytes read_settled(const std::string& path, const std::string& named, std::size_t size,
                       std::optional<std::string>& problem);

// What is said of the file named `named` whose bytes were not the same each time they were read.
std::string changed_while_read(const std::string& named);
