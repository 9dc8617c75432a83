// SPDX-License-Identifier: MIT
#include "platform/DescriptorReserve.h"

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

bool IsHeld()
{
    for (int fd : reserve) {
        if (fd >= 0)
            return true;
    }
    return false;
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
    for (int& fd : reserve) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

DescriptorReserveFreed::DescriptorReserveFreed() : wasHeld_(IsHeld())
{
    FreeDescriptorReserve();
}

DescriptorReserveFreed::~DescriptorReserveFreed()
{
    if (wasHeld_)
        HoldDescriptorReserve();
}

}  // namespace platform
