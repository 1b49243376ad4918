#include "platform/own_folder.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/regular_file.h"
#include "platform/utf8_path.h"

namespace fs = std::filesystem;

namespace {

// A cache directory tag (https://bford.info/cachedir/), with a line that says whose it is.
constexpr std::string_view mark_text =
    "Signature: 8a477f597d28d172789f06886806bc55\n"
    "# This folder is vortell-embed's: it removes what it keeps here once it is no longer needed.\n"
    "# For information about cache directory tags, see https://bford.info/cachedir/\n";

// Whether `mark` is a file that holds our mark, byte for byte, or with `begun`, its beginning
// (none too), as a run killed while it marked the folder leaves it.
bool marked(const fs::path& mark, bool begun = false)
{
    std::error_code error;
    if (fs::symlink_status(mark, error).type() != fs::file_type::regular)
        return false;
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(open_regular(mark), std::fclose);
    if (!in)
        return false;
    char text[mark_text.size() + 1];
    const std::size_t got = std::fread(text, 1, sizeof text, in.get());
    return !std::ferror(in.get()) && (begun ? mark_text.starts_with(std::string_view(text, got))
                                            : std::string_view(text, got) == mark_text);
}

// Whether `folder` holds nothing, or nothing but a mark begun.
bool unused(const fs::path& folder, std::error_code& error)
{
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error))
        if (entry->path().filename() != path_of(own_folder_mark) || !marked(entry->path(), true))
            return false;
    return !error;
}

std::error_code put_mark(const fs::path& mark)
{
    std::FILE* out = std::fopen(text_of(mark).c_str(), "wb");
    if (out == nullptr)
        return {errno, std::generic_category()};
    const bool written =
        std::fwrite(mark_text.data(), 1, mark_text.size(), out) == mark_text.size();
    const int closed = std::fclose(out);
    if (written && closed == 0)
        return {};
    std::remove(text_of(mark).c_str());
    return std::make_error_code(std::errc::io_error);
}

}  // namespace

bool is_own_folder(const fs::path& folder)
{
    return marked(folder / path_of(own_folder_mark));
}

std::optional<std::string> claim_folder(const char* named, std::string_view keeping)
{
    const fs::path folder = path_of(named);
    const fs::path mark = folder / path_of(own_folder_mark);
    const auto refused = [&](const std::string& why) {
        return "could not keep " + std::string(keeping) + " in " + named + ": " + why;
    };
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (status.type() == fs::file_type::not_found) {
        error.clear();
        if (fs::create_directories(folder, error) || !error)
            error = put_mark(mark);
    } else if (!error && !fs::is_directory(status)) {
        return refused("it is not a folder");
    } else if (!error && !marked(mark)) {
        if (!unused(folder, error) && !error)
            return refused("it holds files that are not vortell-embed's; name a new or an empty "
                           "folder, which it marks with " +
                           std::string(own_folder_mark) + " as its own");
        if (!error)
            error = put_mark(mark);
    }
    if (error)
        return refused(error.message());
    return std::nullopt;
}
