#include "file_image.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace {

// The open file's size in bytes, or 0 where it cannot tell; leaves the position at the start.
long measure(std::FILE* file)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return 0;
    const long size = std::ftell(file);
    if (std::fseek(file, 0, SEEK_SET) != 0)
        return 0;
    return size < 0 ? 0 : size;
}

}  // namespace

LoadOutcome read_file_image(std::FILE* file, long measured_size, FileImage& image)
{
    if (measured_size > max_image_length)
        return LoadOutcome::too_large;
    // A file of unknown size gets room for one byte past the limit, so that a larger one shows.
    const std::size_t capacity = measured_size > 0 ? static_cast<std::size_t>(measured_size)
                                                   : std::size_t{max_image_length} + 1;
    std::unique_ptr<unsigned char[]> bytes(new (std::nothrow) unsigned char[capacity]);
    if (!bytes)
        return LoadOutcome::read_failed;
    // fread returns short only at the end of the file or on an error, so one request will do.
    const std::size_t got = std::fread(bytes.get(), 1, capacity, file);
    if (std::ferror(file))
        return LoadOutcome::read_failed;
    if (got > max_image_length)
        return LoadOutcome::too_large;
    image.bytes = std::move(bytes);
    image.length = static_cast<std::uint16_t>(got);
    return LoadOutcome::loaded;
}

LoadOutcome load_file_image(const char* path, FileImage& image)
{
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return LoadOutcome::not_opened;
    // A directory opens for reading here but holds no bytes to read.
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        std::fclose(file);
        return LoadOutcome::not_opened;
    }
    const LoadOutcome outcome = read_file_image(file, measure(file), image);
    std::fclose(file);
    return outcome;
}
