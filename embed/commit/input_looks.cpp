/*
 * Records what stat tells of an input and later looks again to see whether anything differs.
 * Contents are not read, so an edit shows only through size, times or identity.
 */
#include "commit/input_looks.h"

#include <utility>
#include <vector>

#include <sys/stat.h>

#include "platform/every_core.h"

namespace {

bool same(const InputLook& a, const InputLook& b)
{
    // An input missing at both looks counts as unchanged, since both keep their defaults; one that
    // appears or vanishes differs in seen.
    return a.seen == b.seen && a.regular == b.regular && a.device == b.device && a.node == b.node &&
           a.size == b.size && a.modified == b.modified && a.changed == b.changed;
}

}  // namespace

InputLook look_at_input(std::string path, std::string name)
{
    InputLook look{.path = std::move(path), .name = std::move(name)};
#ifdef _WIN32
    struct _stat64 info;
    if (_stat64(look.path.c_str(), &info) != 0)
        return look;
    look.modified = static_cast<long long>(info.st_mtime) * 1000000000LL;
    look.changed = static_cast<long long>(info.st_ctime) * 1000000000LL;
#else
    struct stat info;
    // On failure the look goes back with seen false and zeros, and no error is raised.
    if (::stat(look.path.c_str(), &info) != 0)
        return look;
    look.modified = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    look.changed = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
#endif
    look.seen = true;
#ifdef _WIN32
    look.regular = (info.st_mode & _S_IFMT) == _S_IFREG;
#else
    look.regular = S_ISREG(info.st_mode);
#endif
    look.device = static_cast<unsigned long long>(info.st_dev);
    look.node = static_cast<unsigned long long>(info.st_ino);
    look.size = static_cast<unsigned long long>(info.st_size);
    return look;
}

std::string changed_while_read(const std::string& named)
{
    return "\"" + named + "\" changed while it was read; build again";
}

std::optional<std::string> changed_since(std::span<const InputLook> looks)
{
    // Elements are char because vector<bool> packs its bits, and calls on different threads would
    // then write to the same byte.
    std::vector<char> changed(looks.size());
    on_every_core(looks.size(), few_calls_a_thread, [&](std::size_t i) {
        changed[i] = !same(looks[i], look_at_input(looks[i].path, looks[i].name));
    });
    // The first, as a look at one after another would find it.
    for (std::size_t i = 0; i < looks.size(); ++i)
        if (changed[i])
            return changed_while_read(looks[i].name);
    return std::nullopt;
}
