#include "failing_allocation.h"

#include <new>

namespace {

bool failing = false;

}  // namespace

FailingImageAllocation::FailingImageAllocation()
{
    failing = true;
}

FailingImageAllocation::~FailingImageAllocation()
{
    failing = false;
}

// Replaces the library's own; otherwise allocates as it would, so that delete[] still matches.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    if (failing)
        return nullptr;
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
