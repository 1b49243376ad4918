#include "copies/table_copies.h"

#include <algorithm>
#include <memory>
#include <set>

#include "copies/compression.h"
#include "copies/copies_cache.h"
#include "platform/every_core.h"
#include "platform/own_folder.h"
#include "platform/utf8_path.h"
#include "table/pattern.h"
#include "table/table_bytes.h"

std::optional<std::string> compress_entries(const LoadedTable& loaded,
                                            std::span<const WayAsked> ways, unsigned margin,
                                            std::span<const char* const> uncopied,
                                            const char* cache, std::vector<WayCopies>& made)
{
    struct Job {
        std::size_t way, entry;
        std::optional<std::string> unread;
        std::string cached;  // its name in the cache
    };
    if (cache != nullptr)
        if (std::optional<std::string> refused = claim_folder(cache, "the compressed copies"))
            return refused;
    // A file of no bytes gains nothing, nor one that a pattern keeps from its copies: as --exclude
    // takes a pattern, one that matches the file, or a folder it is in.
    const auto kept_from_copies = [&](const std::string& path) {
        for (const char* pattern : uncopied) {
            if (matches(pattern, path))
                return true;
            for (std::size_t end = path.find('/'); end != std::string::npos;
                 end = path.find('/', end + 1))
                if (matches(pattern, std::string_view(path).substr(0, end), true))
                    return true;
        }
        return false;
    };
    std::vector<char> copied(loaded.entries.size());
    for (std::size_t i = 0; i < loaded.entries.size(); ++i)
        copied[i] = loaded.entries[i].size != 0 && !kept_from_copies(loaded.entries[i].path);
    std::vector<Job> jobs;
    for (std::size_t way = 0; way < ways.size(); ++way) {
        made[way].copies.assign(loaded.entries.size(), {});
        made[way].digests.assign(loaded.entries.size(), {});
        for (std::size_t i = 0; i < loaded.entries.size(); ++i)
            if (copied[i])
                jobs.push_back({way, i, std::nullopt, ""});
    }
    // The largest first, so that no thread is left with a large file at the end. A copy takes
    // a file's time alone, some 1 MB/s for br, so the files are compressed at once.
    std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) {
        return loaded.entries[a.entry].size > loaded.entries[b.entry].size;
    });
    // Memory that runs out stops the copies not yet begun, and the run with them.
    on_every_core(jobs.size(), 1, [&](std::size_t j) {
        Job& job = jobs[j];
        const TableEntry& entry = loaded.entries[job.entry];
        std::vector<unsigned char>& copy = made[job.way].copies[job.entry];
        std::string& digest = made[job.way].digests[job.entry];
        const auto digest_into = [&](std::string& into) {
            return with_digest(entry_bytes(loaded, entry, job.unread), entry.size,
                               [&into](const std::string& sha) { into = sha; });
        };
        std::string kept;  // the digest of the bytes as they were looked up in the cache
        if (cache != nullptr) {
            read_to_the_end(digest_into(kept));
            job.cached = cached_name(kept, ways[job.way], margin);
            // An entry is used only where it is proven a copy of these very bytes, as small as
            // the margin asks: its digest names it, but anyone who may write the cache could
            // write another's copy there. An empty one says the file gains nothing, which costs
            // no byte of any file's.
            if (job.unread ||
                (read_cached(path_of(cache), job.cached, copy) &&
                 (copy.empty() || (copy.size() <= most_for(entry.size, margin) &&
                                   ways[job.way].way->holds(copy, entry.size, kept))))) {
                digest = kept;
                return;
            }
            copy.clear();
        }
        // The digest of the bytes compressed, all read, however soon the copy is given up.
        const ReadBytes read = digest_into(digest);
        ways[job.way].way->compress(read, entry.size, ways[job.way].level,
                                    most_for(entry.size, margin), copy);
        read_to_the_end(read);
        // Bytes that changed since they were looked up are not kept under that name.
        if (cache != nullptr && !job.unread && digest == kept)
            keep_cached(path_of(cache), job.cached, copy);
    });
    if (cache != nullptr) {
        std::set<std::string> kept;
        for (const Job& job : jobs)
            kept.insert(job.cached);
        prune_cached(path_of(cache), kept);
    }
    // What is said of the first file, in the table's order, that could not be read.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.way != b.way ? a.way < b.way : a.entry < b.entry;
    });
    for (const Job& job : jobs)
        if (job.unread)
            return job.unread;
    return std::nullopt;
}
