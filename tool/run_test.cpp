// The run in-process, where the process cannot reach: a failure to hold the file in memory.
#include "run.h"

#include <gtest/gtest.h>

#include <string>

#include "failing_allocation.h"
#include "test_files.h"

namespace {

// Runs the tool on a file while a `Failing` lives: the read failure is said all the same.
template <typename Failing>
void expect_the_read_failure()
{
    TempDir dir;
    const std::string path = write_file(dir, "file", "abc");
    const char* argv[] = {"vortell", path.c_str(), "h"};
    int status = 0;
    const std::string text = captured([&](std::FILE* out) {
        const Failing failing;
        status = run(3, argv, out);
    });
    EXPECT_EQ(text, "Could not read the requested file \"" + path + "\"\n\n");
    EXPECT_EQ(status, 1);
}

TEST(Run, NoMemoryForTheImageGivesTheReadFailure)
{
    expect_the_read_failure<FailingImageAllocation>();
}

// No memory at all, from the first allocation on, and a message that needs none.
TEST(Run, NoMemoryAtAllGivesTheReadFailure)
{
    expect_the_read_failure<FailingAllocation>();
}

}  // namespace
