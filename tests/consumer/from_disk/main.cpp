// Prints the page as site_text gives it, and whether site_find gave the bytes the build embedded
// (the table's own), with their ETag, or bytes read from disk since, which have none in gzip.
#include <cstdio>
#include <cstring>

#include "site.h"

int main()
{
    const vortell_file* page = site_find("page.html");
    if (page == nullptr || site_find("elsewhere.html") != nullptr || site_find(nullptr) != nullptr)
        return std::puts("not found as it should be"), 1;
    const bool embedded = page == &site_files[0];
    // The ETag is of the bytes given: the build's where they are the build's bytes.
    const bool bytes_of_the_build = page->size == site_files[0].size &&
                                    std::memcmp(page->data, site_files[0].data, page->size) == 0;
    const bool etag_of_the_build = std::strcmp(site_etag(page), site_etags[0]) == 0;
    if (bytes_of_the_build != etag_of_the_build)
        return std::puts("an ETag of other bytes"), 1;
#ifdef GZIP
    if (embedded != (site_gzip(page) != nullptr))
        return std::puts("a copy of other bytes"), 1;
#endif
    std::printf("%s: %.*s", embedded ? "embedded" : "read",
                static_cast<int>(site_text("page.html").size()), site_text("page.html").data());
    return 0;
}
