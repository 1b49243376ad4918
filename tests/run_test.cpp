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
    int status = 0;
    const std::string text = captured([&](std::FILE* out) {
        const FailingImageAllocation failing;
        status = run(3, argv, out);
    });
    EXPECT_EQ(text, "Could not read the requested file \"" + path + "\"\n\n");
    EXPECT_EQ(status, 1);
}

// No memory at all, from the first allocation on: the message is said all the same.
TEST(Run, NoMemoryAtAllGivesTheReadFailure)
{
    TempDir dir;
    const std::string path = write_file(dir, "file", "abc");
    const char* argv[] = {"vortell", path.c_str(), "h"};
    int status = 0;
    const std::string text = captured([&](std::FILE* out) {
        const FailingAllocation failing;
        status = run(3, argv, out);
    });
    EXPECT_EQ(text, "Could not read the requested file \"" + path + "\"\n\n");
    EXPECT_EQ(status, 1);
}

}  // namespace
