/*
 * Sets, clears and reads one extended attribute, by open descriptor or by path; outside Linux,
 * marking does nothing and the reading answers false.
 */
#include "platform/leftover_mark.h"

#ifdef __linux__
#include <sys/xattr.h>
#endif

namespace {

[[maybe_unused]] constexpr const char* mark = "user.vortell-embed.leftover";

}  // namespace

#ifdef __linux__
void mark_leftover_at(int descriptor)
{
    ::fsetxattr(descriptor, mark, "1", 1, 0);
}

void unmark_leftover_at(int descriptor)
{
    ::fremovexattr(descriptor, mark);
}

bool bears_leftover_mark(int descriptor)
{
    // One byte more than the mark's value, so that a longer value cannot pass for it: two bytes
    // return 2, three fail with ERANGE.
    char value[2];
    return ::fgetxattr(descriptor, mark, value, sizeof value) == 1 && value[0] == '1';
}

void mark_leftover(const std::filesystem::path& file)
{
    ::lsetxattr(file.c_str(), mark, "1", 1, 0);
}

void unmark_leftover(const std::filesystem::path& file)
{
    ::lremovexattr(file.c_str(), mark);
}
#else
void mark_leftover_at(int) {}

void unmark_leftover_at(int) {}

bool bears_leftover_mark(int)
{
    return false;
}

void mark_leftover(const std::filesystem::path&) {}

void unmark_leftover(const std::filesystem::path&) {}
#endif
