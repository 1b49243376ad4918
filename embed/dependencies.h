// The rule that tells a build system (Make, Ninja, CMake's DEPFILE) what a run read: every file
// and every folder, so that a file changed, added or removed runs the step again.
#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>

// Why the rule cannot be written for `files`: a name with a tab or a line end, which no rule can
// hold.
std::optional<std::string> dependencies_fault(std::span<const std::string> files);

// Writes `target: file...`, sorted, each name once, escaped as compilers write such rules.
void write_dependencies(std::FILE* out, const std::string& target,
                        std::span<const std::string> files);
