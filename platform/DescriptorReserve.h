// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// A few file descriptors held from the start and let go while an error box
// is up. A process that has used up its descriptors could otherwise not
// paint the box: the X connection hands every new window's shared-memory
// backing store over as a descriptor.
void HoldDescriptorReserve();
void FreeDescriptorReserve();

// Frees the reserve for its lifetime and holds it again at its end, if it
// was held when it began.
class DescriptorReserveFreed {
public:
    DescriptorReserveFreed();
    ~DescriptorReserveFreed();
    DescriptorReserveFreed(const DescriptorReserveFreed&) = delete;
    DescriptorReserveFreed& operator=(const DescriptorReserveFreed&) = delete;

private:
    bool wasHeld_;
};

}  // namespace platform
