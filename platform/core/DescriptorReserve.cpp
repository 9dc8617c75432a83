// SPDX-License-Identifier: MIT
#include "platform/core/DescriptorReserve.h"

#include <array>

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

// Room for a box's backing store, with some to spare for what the toolkit
// opens on the way (a font file, an icon).
constexpr int kReserveSize = 8;

std::array<int, kReserveSize> reserve = [] {
    std::array<int, kReserveSize> none{};
    none.fill(-1);
    return none;
}();

// How many DescriptorReserveFreed live now, and whether the reserve was
// held when the first of them began.
int freedScopes = 0;
bool heldBeforeFreed = false;

bool IsHeld()
{
    for (int fd : reserve) {
        if (fd >= 0)
            return true;
    }
    return false;
}

void Release()
{
    for (int& fd : reserve) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

}  // namespace

void HoldDescriptorReserve()
{
    for (int& fd : reserve) {
        if (fd < 0)
            fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    }
}

void FreeDescriptorReserve()
{
    Release();
    heldBeforeFreed = false;
}

DescriptorReserveFreed::DescriptorReserveFreed()
{
    if (freedScopes++ == 0)
        heldBeforeFreed = IsHeld();
    Release();
}

DescriptorReserveFreed::~DescriptorReserveFreed()
{
    if (--freedScopes == 0 && heldBeforeFreed)
        HoldDescriptorReserve();
}

}  // namespace platform
