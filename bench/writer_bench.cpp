// Throughput of the initializer writer alone: a 65,535-byte image into a stream that discards.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <vector>

#include "file_image.h"
#include "initializer_writer.h"

namespace {

std::vector<unsigned char> random_image()
{
    std::vector<unsigned char> image(max_image_length);
    std::mt19937 random(65535);
    for (unsigned char& byte : image)
        byte = static_cast<unsigned char>(random());
    return image;
}

// A stream that keeps nothing but the count of bytes written, so only the writer is measured.
std::FILE* discarding_stream(std::size_t& written)
{
    cookie_io_functions_t discard{};
    discard.write = [](void* count, const char*, std::size_t size) -> ssize_t {
        *static_cast<std::size_t*>(count) += size;
        return static_cast<ssize_t>(size);
    };
    return fopencookie(&written, "w", discard);
}

void write_whole_image(benchmark::State& state, ValueStyle style)
{
    const std::vector<unsigned char> image = random_image();
    std::size_t written = 0;
    std::FILE* sink = discarding_stream(written);
    for (auto _ : state) {
        write_initializer(sink, image, style);
        benchmark::ClobberMemory();
    }
    std::fclose(sink);
    state.SetBytesProcessed(static_cast<std::int64_t>(written));
    state.counters["input_bytes"] = static_cast<double>(image.size());
}

void BM_WriteInitializerDecimal(benchmark::State& state)
{
    write_whole_image(state, ValueStyle::decimal);
}

void BM_WriteInitializerHexadecimal(benchmark::State& state)
{
    write_whole_image(state, ValueStyle::hexadecimal);
}

BENCHMARK(BM_WriteInitializerDecimal);
BENCHMARK(BM_WriteInitializerHexadecimal);

}  // namespace

BENCHMARK_MAIN();
