#include "table/table_bytes.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "commit/input_looks.h"
#include "hash/sha256.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "request.h"

ReadBytes read_settled(const std::string& path, const std::string& named, std::size_t size,
                       std::optional<std::string>& problem)
{
    struct Reading {
        int descriptor = -1;
        bool opened = false;
        std::size_t left;
        ~Reading() { close(); }
        void close()
        {
            if (descriptor >= 0)
                close_descriptor(descriptor);
            descriptor = -1;
        }
    };
    auto reading = std::make_shared<Reading>();
    reading->left = size;
    return [reading, path, named, &problem](std::span<unsigned char> buffer) -> std::size_t {
        Reading& r = *reading;
        if (!r.opened) {
            r.opened = true;
            // It told its size, so it is a regular file still, or it changed: a FIFO put in its
            // place is never waited on.
            r.descriptor = open_regular_descriptor(path_of(path));
            std::error_code error;
            if (r.descriptor < 0 && !problem)
                problem = std::filesystem::exists(path_of(path), error) &&
                                  !std::filesystem::is_regular_file(path_of(path), error)
                              ? changed_while_read(named)
                              : refusal_message_with_reason(Refusal::not_opened,
                                                            {named.c_str(), nullptr}, path.c_str());
        }
        if (r.descriptor < 0 || r.left == 0)
            return 0;
        const std::size_t wanted = std::min(buffer.size(), r.left);
        const long long read = read_descriptor(r.descriptor, buffer.first(wanted));
        const std::size_t got = read < 0 ? 0 : static_cast<std::size_t>(read);
        // Fewer bytes than were found, or more: the file changed while the table was made.
        unsigned char more = 0;
        const long long beyond = got == wanted && wanted == r.left
                                     ? read_descriptor(r.descriptor, std::span(&more, 1))
                                     : 0;
        const bool failed = read < 0 || beyond < 0;
        const bool changed = !failed && (got < wanted || beyond > 0);
        r.left -= got;
        if (failed && !problem)
            problem = refusal_message(Refusal::read_failed, {named.c_str(), nullptr});
        else if (changed && !problem)
            problem = changed_while_read(named);
        if (failed || changed)
            r.close();
        return got;
    };
}

ReadBytes with_digest(ReadBytes read, std::size_t size,
                      std::function<void(const std::string&)> done)
{
    struct Digesting {
        Sha256 sha;
        std::size_t seen = 0;
    };
    const auto digesting = std::make_shared<Digesting>();
    return [read = std::move(read), size, digesting,
            done = std::move(done)](std::span<unsigned char> buffer) {
        const std::size_t got = read(buffer);
        add_bytes(digesting->sha, buffer.first(got));
        digesting->seen += got;
        if (got != 0 && digesting->seen == size)
            done(sha256_text(digesting->sha));
        return got;
    };
}

void read_to_the_end(const ReadBytes& read)
{
    // On the stack: a run reads every file so, once for each way of its copies, and a piece on
    // the heap cost a first touch of each of its pages every time (1,000 files in three ways,
    // 765,000 page faults).
    unsigned char piece[65536];
    while (read(piece) != 0) {
    }
}
