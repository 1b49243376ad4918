/*
 * Replaces the program's global new and delete with malloc and free, steered by two flags that the
 * guard objects set when constructed and clear when destroyed.
 */
#include "failing_allocation.h"

#include <cstdlib>
#include <new>

namespace {

// Flags, not counts: the first guard destroyed clears its flag, so guards of one type must not
// overlap.
bool image_failing = false;
bool all_failing = false;

}  // namespace

FailingImageAllocation::FailingImageAllocation()
{
    image_failing = true;
}

FailingImageAllocation::~FailingImageAllocation()
{
    image_failing = false;
}

FailingAllocation::FailingAllocation()
{
    all_failing = true;
}

FailingAllocation::~FailingAllocation()
{
    all_failing = false;
}

// These replace the library's own; otherwise they allocate as it would, so that delete and
// delete[] still match.
void* operator new(std::size_t size)
{
    // malloc(0) may return null, which would pass for a failure, so 0 bytes become 1.
    void* memory = all_failing ? nullptr : std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc();
    return memory;
}

void* operator new[](std::size_t size)
{
    return ::operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return all_failing ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    // Only this form heeds image_failing, so ordinary allocations still succeed meanwhile.
    return image_failing || all_failing ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete[](void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    // free needs no size.
    std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept
{
    std::free(memory);
}
