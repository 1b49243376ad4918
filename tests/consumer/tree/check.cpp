// The C checks, then the same through the views: std::string_view in C++17, std::span in C++20.
#include "manifest.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

// A server's lookup, as the README shows it: a missing file and an empty one are told apart.
std::optional<std::string_view> page(const char* path)
{
    if (const vortell_file* file = site_find(path))
        return vortell::text(file);
    return std::nullopt;
}

int main(int argc, char** argv)
{
    int bad = 0;
    if (argc != 2)
        return failed("usage", "tree_cpp MANIFEST");
    const size_t count = check_table(argv[1], &bad);
    FILE* manifest = std::fopen(argv[1], "rb");
    expected e;
    // Each turn owns the bytes that next_expected puts in e and frees them at its end; `want` only
    // borrows them, so it must not outlive the turn.
    while (next_expected(manifest, &e)) {
        const std::string_view want(reinterpret_cast<const char*>(e.bytes), e.size);
        if (site_text(e.path) != want)
            bad |= failed("other text through the view", e.path);
#if __cplusplus >= 202002L
        const std::span<const unsigned char> bytes = site_bytes(std::string(e.path));
        if (bytes.size() != e.size || !std::equal(bytes.begin(), bytes.end(), e.bytes))
            bad |= failed("other bytes through the view", e.path);
#endif
        std::free(e.bytes);
    }
    std::fclose(manifest);
    // A missing path and a null entry both give an empty view. The data pointer is compared with
    // index_html itself, so the table must share that array and not hold an equal copy.
    if (!site_text("web/no such file").empty() || one_txt_text() != "one\n" ||
        vortell::text(site_find("extra/one.txt")) != "one\n" || !vortell::text(nullptr).empty() ||
        site_find("web/index.html")->data != index_html || image_1_png_text() != "png\n" ||
        page("web/no such file") || !page("web/empty") || !page("web/empty")->empty())
        bad |= failed("a view other than it should be", "");
#if __cplusplus >= 202002L
    // The span of a folder's files is the run that the C list gives.
    for (size_t i = 0; i < site_file_count; ++i) {
        const std::string_view path = site_files[i].path;
        // Takes each folder above the file, with and without its last slash: web/js/app.js gives
        // web and web/, then web/js and web/js/.
        for (size_t slash = path.find('/'); slash != path.npos; slash = path.find('/', slash + 1))
            for (const std::string& folder :
                 {std::string(path.substr(0, slash)), std::string(path.substr(0, slash + 1))}) {
                size_t count = 0;
                const vortell_file* run = site_list(folder.c_str(), &count);
                const std::span<const vortell_file> files = site_list(std::string_view(folder));
                // Pointers are compared, not contents: the span must be the very run of entries
                // that the C list returns.
                if (files.data() != run || files.size() != count)
                    bad |= failed("a span of a folder other than its list", folder.c_str());
            }
    }
    // An empty path lists the whole table, while a file's own path and web/cs list nothing.
    if (site_list(std::string_view()).size() != site_file_count ||
        !site_list("web/index.html").empty() || !site_list("web/cs").empty())
        bad |= failed("a span of what is no folder", "");
#endif
#if __cplusplus >= 202002L
    if (!site_bytes("web/no such file").empty() || two_bin_bytes().size() != 3 ||
        vortell::bytes(site_find("extra/two.bin")).data() != two_bin)
        bad |= failed("a span other than it should be", "");
#endif
    // The standard's two digits come out of __cplusplus by division: 202002 / 100 is 2020, and
    // 2020 % 100 is 20, printed as C++20.
    if (!bad)
        std::printf("C++%ld: all %u files hold their bytes\n", __cplusplus / 100 % 100,
                    static_cast<unsigned>(count));
    return bad;
}
