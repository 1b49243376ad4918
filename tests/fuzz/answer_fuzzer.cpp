// A table's answer to any request: the input is the request, its method, path and the headers
// that choose what is sent, each up to a 0 byte. Every answer must hold together: a status the
// answer gives, a body within the file or copy it names, of the length it says, as much as its
// Content-Range says, the ETag of the bytes sent, and the headers that go with its status.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "t.h"

namespace {

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "vortell fuzzer: %s\n", what);
    std::abort();
}

// What of the table `body` points into: the file or the copy whose bytes hold it, or null.
const vortell_file* holder(const unsigned char* body, std::size_t length)
{
    const auto within = [&](const vortell_file* file) {
        return file != nullptr && body >= file->data && length <= file->size &&
               static_cast<std::size_t>(body - file->data) <= file->size - length;
    };
    for (std::size_t i = 0; i < t_file_count; ++i) {
        const vortell_file* file = &t_files[i];
        std::vector<const vortell_file*> forms = {file, t_gzip(file)};
#ifdef VORTELL_t_HAS_BR
        forms.push_back(t_br(file));
#endif
        for (const vortell_file* sent : forms)
            if (within(sent))
                return sent;
    }
    return nullptr;
}

// The path that `target` names: that of the absolute form (http://host/path, / where it has
// none), or the target itself.
std::string_view path_of(std::string_view target)
{
    for (const std::string_view scheme : {"http://", "https://"})
        if (target.size() >= scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), target.begin(),
                       [](char wanted, char given) { return (given | 0x20) == wanted; })) {
            const std::size_t slash = target.find('/', scheme.size());
            return slash == std::string_view::npos ? "/" : target.substr(slash);
        }
    return target;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    // Six texts, each ended by a 0 byte or the input; the last ones absent where it ends first.
    std::vector<std::string_view> texts;
    std::size_t at = 0;
    while (texts.size() < 6 && at <= size) {
        const auto* start = reinterpret_cast<const char*>(data) + at;
        const auto end = static_cast<std::size_t>(std::find(data + at, data + size, 0) - data);
        texts.emplace_back(start, end - at);
        at = end + 1;
    }
    // Copies of each text, so that a read past one is caught by AddressSanitizer.
    std::vector<std::vector<char>> held;
    for (const std::string_view text : texts)
        held.emplace_back(text.begin(), text.end());
    const auto text = [&](std::size_t i, std::size_t& length) -> const char* {
        length = i < held.size() ? held[i].size() : 0;
        return i < held.size() ? held[i].data() : nullptr;
    };
    vortell_request request{};
    request.method = text(0, request.method_length);
    request.path = text(1, request.path_length);
    request.accept_encoding = text(2, request.accept_encoding_length);
    request.if_none_match = text(3, request.if_none_match_length);
    request.range = text(4, request.range_length);
    request.if_range = text(5, request.if_range_length);
    vortell_answer answer;
    const int status = t_answer(&request, &answer);
    if (status != answer.status)
        fail("the status returned is not the answer's");
    if (std::memchr(answer.content_range, 0, sizeof answer.content_range) == nullptr)
        fail("a Content-Range without its end");
    const std::string_view range = answer.content_range;
    switch (status) {
    case 200:
    case 206: {
        const vortell_file* sent = holder(answer.body, answer.content_length);
        if (sent == nullptr && answer.content_length != 0)
            fail("a body outside every file and copy");
        if (sent != nullptr && answer.etag != t_etag(sent) && answer.content_length != 0)
            fail("an ETag that is not of the bytes sent");
        if (answer.accept_ranges == nullptr || answer.content_type == nullptr)
            fail("a file sent without its Accept-Ranges or its Content-Type");
        if (status == 200 && (!range.empty() || (sent && answer.content_length != sent->size)))
            fail("a 200 of part of a file");
        if (status == 206) {
            unsigned long first = 0, last = 0, whole = 0;
            if (std::sscanf(answer.content_range, "bytes %lu-%lu/%lu", &first, &last, &whole) !=
                    3 ||
                last < first || last - first + 1 != answer.content_length || last >= whole ||
                (sent && (whole != sent->size || answer.body != sent->data + first)))
                fail("a 206 whose Content-Range is not what it sends");
        }
        if (answer.sends_body != (request.method_length == 3))
            fail("a body sent to HEAD, or none to GET");
        break;
    }
    case 304:
        if (answer.sends_body || answer.content_length != 0 || !range.empty() ||
            answer.content_encoding != nullptr)
            fail("a 304 with a body or a representation's headers");
        break;
    case 416:
        if (!range.starts_with("bytes */") || answer.sends_body || answer.content_length != 0)
            fail("a 416 that says no size, or sends a body");
        break;
    case 301: {
        const std::string_view path = path_of({request.path, request.path_length});
        if (answer.location == nullptr || answer.location_length == 0 ||
            answer.location[answer.location_length - 1] != '/' ||
            path.size() != answer.location_length ||
            std::memcmp(path.data() + 1, answer.location, answer.location_length - 1) != 0)
            fail("a 301 to another folder");
        break;
    }
    case 400:
    case 404:
    case 405:
    case 501:
        if (answer.sends_body || answer.content_length != 0 || answer.etag != nullptr ||
            (status == 405) != (answer.allow != nullptr))
            fail("a refusal with a body or a file's headers");
        break;
    default:
        fail("a status the answer does not give");
    }
    return 0;
}
