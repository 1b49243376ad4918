#include "commit/input_looks.h"

#include <utility>

#include <sys/stat.h>

#include "table/table_bytes.h"

namespace {

bool same(const InputLook& a, const InputLook& b)
{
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

std::optional<std::string> changed_since(std::span<const InputLook> looks)
{
    for (const InputLook& look : looks)
        if (!same(look, look_at_input(look.path, look.name)))
            return changed_while_read(look.name);
    return std::nullopt;
}
