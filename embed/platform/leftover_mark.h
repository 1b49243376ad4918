// What marks a file as one a run may leave behind if it is killed (a temporary file, a backup),
// so that the next run can tell it from a file of the user's under such a name: on Linux an
// extended attribute, user.vortell-embed.leftover; elsewhere nothing marks it, and nothing bears
// the mark.
#pragma once

#include <filesystem>

void mark_leftover_at(int descriptor);
void unmark_leftover_at(int descriptor);
bool bears_leftover_mark(int descriptor);
// The same for the file at `file` itself, a link never followed.
void mark_leftover(const std::filesystem::path& file);
void unmark_leftover(const std::filesystem::path& file);
