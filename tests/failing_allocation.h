// Makes the loader's allocation fail: while a FailingImageAllocation lives, every nothrow
// new[] (the form the image's buffer is allocated with) returns null.
#pragma once

struct FailingImageAllocation {
    FailingImageAllocation();
    ~FailingImageAllocation();
    FailingImageAllocation(const FailingImageAllocation&) = delete;
    FailingImageAllocation& operator=(const FailingImageAllocation&) = delete;
};
