// SPDX-License-Identifier: MIT
#include "FailingAllocations.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// Allocations still to fail on this thread; kEvery for all of them.
thread_local int failuresLeft = 0;

bool TakeFailure()
{
    if (failuresLeft == 0)
        return false;
    if (failuresLeft > 0)
        --failuresLeft;
    return true;
}

void* Allocate(std::size_t size)
{
    if (TakeFailure())
        return nullptr;
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

FailingAllocations::FailingAllocations(int count)
{
    failuresLeft = count;
}

FailingAllocations::~FailingAllocations()
{
    failuresLeft = 0;
}

// Every form of new and delete that is not over-aligned, so that each block
// is freed by the allocator that gave it; the over-aligned ones keep theirs.
void* operator new(std::size_t size)
{
    if (void* block = Allocate(size))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return Allocate(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
