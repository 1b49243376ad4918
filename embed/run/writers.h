// What the forms' writers share.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "commit/output_files.h"

// The writer of a text that reads nothing as it is written, so that nothing can fail but the
// writing itself, which output_files checks.
template <class Write>
WriteOutput always(Write write)
{
    return [write = std::move(write)](std::FILE* out,
                                      const std::filesystem::path&) -> std::optional<std::string> {
        write(out);
        return std::nullopt;
    };
}
