#include "table/table_bytes.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "hash/sha256.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "request.h"

ReadBytes read_settled(const std::string& path, const std::string& named, std::size_t size,
                       std::optional<std::string>& problem)
{
    struct Reading {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file{nullptr, std::fclose};
        bool opened = false;
        std::size_t left;
    };
    auto reading = std::make_shared<Reading>();
    reading->left = size;
    return [reading, path, named, &problem](std::span<unsigned char> buffer) -> std::size_t {
        Reading& r = *reading;
        if (!r.opened) {
            r.opened = true;
            // It told its size, so it is a regular file still, or it changed: a FIFO put in its
            // place is never waited on.
            r.file.reset(open_regular(path_of(path)));
            // Read straight into the caller's pieces: no buffer, so no look at the file to size
            // one.
            if (r.file)
                std::setvbuf(r.file.get(), nullptr, _IONBF, 0);
            std::error_code error;
            if (!r.file && !problem)
                problem = std::filesystem::exists(path_of(path), error) &&
                                  !std::filesystem::is_regular_file(path_of(path), error)
                              ? changed_while_read(named)
                              : refusal_message_with_reason(Refusal::not_opened,
                                                            {named.c_str(), nullptr}, path.c_str());
        }
        if (!r.file || r.left == 0)
            return 0;
        const std::size_t wanted = std::min(buffer.size(), r.left);
        const std::size_t got = std::fread(buffer.data(), 1, wanted, r.file.get());
        r.left -= got;
        // Fewer bytes than were found, or more: the file changed while the table was made.
        const bool changed = got < wanted || (r.left == 0 && std::fgetc(r.file.get()) != EOF);
        const bool failed = std::ferror(r.file.get()) != 0;
        if (failed && !problem)
            problem = refusal_message(Refusal::read_failed, {named.c_str(), nullptr});
        else if (changed && !problem)
            problem = changed_while_read(named);
        if (failed || changed)
            r.file.reset();
        return got;
    };
}

std::string changed_while_read(const std::string& named)
{
    return "\"" + named + "\" changed while it was read; build again";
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
