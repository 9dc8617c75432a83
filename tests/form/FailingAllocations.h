// SPDX-License-Identifier: MIT
#pragma once

// While one lives, operator new fails with std::bad_alloc on the thread that
// made it: for its next `count` calls, or for every call with kEvery, as when
// memory runs out. The test executables that link FailingAllocations.cpp
// carry their own operator new and delete, on malloc and free.
class FailingAllocations {
public:
    static constexpr int kEvery = -1;

    explicit FailingAllocations(int count);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};
