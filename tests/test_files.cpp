/*
 * Gives tests scratch folders, files with known bytes and a way to catch what is written to a FILE
 * stream. A TempDir owns its folder from constructor to destructor, so paths made in it are good
 * only while it lives. captured uses one of its own and returns the content as a string, read
 * before the folder goes.
 */
#include "test_files.h"

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

TempDir::TempDir()
{
    // A name nobody else holds: create_directory says whether this call made the folder.
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate =
            std::filesystem::temp_directory_path() / ("vortell-test-" + std::to_string(random()));
        // False means the name was taken, and another is tried; other failures throw.
        if (std::filesystem::create_directory(candidate)) {
            path = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

TempDir::~TempDir()
{
    // With an error code remove_all reports failure without throwing a filesystem error, which
    // would end the program if it left a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

std::string write_file(const TempDir& dir, const std::string& name, std::string_view bytes)
{
    const std::filesystem::path file = dir.path / name;
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the path is returned.
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
}

std::string counting_bytes(std::size_t count)
{
    std::string bytes(count, '\0');
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(i % 256);
    return bytes;
}

std::string read_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string captured(const std::function<void(std::FILE*)>& write)
{
    const TempDir dir;
    const std::filesystem::path file = dir.path / "captured";
    std::FILE* out = std::fopen(file.string().c_str(), "wb");
    if (out == nullptr)
        throw std::runtime_error("cannot make a file to catch the output in");
    write(out);
    // Closing flushes what stdio still buffers; read earlier, the file could lack its end.
    std::fclose(out);
    return read_file(file);
}
