#include "table_copies.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

#include "compression.h"

std::optional<std::string> compress_entries(const LoadedTable& loaded,
                                            std::span<const char* const> ways, unsigned margin,
                                            std::vector<Copies>& copies)
{
    struct Job {
        std::size_t way, entry;
        std::optional<std::string> unread;
    };
    std::vector<Job> jobs;
    for (std::size_t way = 0; way < ways.size(); ++way) {
        copies[way].assign(loaded.entries.size(), {});
        for (std::size_t i = 0; i < loaded.entries.size(); ++i)
            if (loaded.entries[i].size != 0)
                jobs.push_back({way, i, std::nullopt});
    }
    // The largest first, so that no thread is left with a large file at the end. A copy takes
    // a file's time alone, some 1 MB/s for br, so the files are compressed at once.
    std::stable_sort(jobs.begin(), jobs.end(), [&](const Job& a, const Job& b) {
        return loaded.entries[a.entry].size > loaded.entries[b.entry].size;
    });
    std::atomic<std::size_t> next{0};
    std::atomic<bool> out_of_memory{false};
    const auto work = [&] {
        for (std::size_t j; !out_of_memory && (j = next++) < jobs.size();) {
            Job& job = jobs[j];
            const TableEntry& entry = loaded.entries[job.entry];
            try {
                compression_named(ways[job.way])
                    ->compress(entry_bytes(loaded, entry, job.unread), entry.size,
                               most_for(entry.size, margin), copies[job.way][job.entry]);
            } catch (const std::bad_alloc&) {
                out_of_memory = true;
            }
        }
    };
    const std::size_t threads =
        std::min<std::size_t>(jobs.size(), std::max(1U, std::thread::hardware_concurrency()));
    std::vector<std::thread> others;
    for (std::size_t t = 1; t < threads; ++t)
        others.emplace_back(work);
    work();
    for (std::thread& thread : others)
        thread.join();
    if (out_of_memory)
        throw std::bad_alloc();
    // What is said of the first file, in the table's order, that could not be read.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        return a.way != b.way ? a.way < b.way : a.entry < b.entry;
    });
    for (const Job& job : jobs)
        if (job.unread)
            return job.unread;
    return std::nullopt;
}
