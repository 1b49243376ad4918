// The run in-process, where the process cannot reach: a failure to hold the file in memory.
#include "run.h"

#include <gtest/gtest.h>

#include <string>

#include "failing_allocation.h"
#include "test_files.h"

namespace {

TEST(Run, NoMemoryForTheImageGivesTheReadFailure)
{
    TempDir dir;
    const std::string path = write_file(dir, "file", "abc");
    const char* argv[] = {"vortell", path.c_str(), "h"};
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    int status = 0;
    {
        const FailingImageAllocation failing;
        status = run(3, argv, out);
    }
    std::string text(static_cast<std::size_t>(std::ftell(out)), '\0');
    std::rewind(out);
    text.resize(std::fread(text.data(), 1, text.size(), out));
    std::fclose(out);
    EXPECT_EQ(text, "Could not read the requested file \"" + path + "\"\n\n");
    EXPECT_EQ(status, 1);
}

}  // namespace
