// Makes allocation fail. While a FailingImageAllocation lives, every nothrow new[] (the form the
// image's buffer is allocated with) returns null; while a FailingAllocation lives, every new
// fails, as when no memory is left at all.
#pragma once

struct FailingImageAllocation {
    FailingImageAllocation();
    ~FailingImageAllocation();
    FailingImageAllocation(const FailingImageAllocation&) = delete;
    FailingImageAllocation& operator=(const FailingImageAllocation&) = delete;
};

struct FailingAllocation {
    FailingAllocation();
    ~FailingAllocation();
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};
