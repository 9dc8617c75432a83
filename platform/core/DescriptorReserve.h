// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// A few file descriptors held from the start and let go while an error box
// is up or a window's backing store may be resized. A process that has used
// up its descriptors could otherwise not paint: the X connection hands every
// new shared-memory backing store over as a descriptor.
void HoldDescriptorReserve();
// Lets the reserve go for good: a DescriptorReserveFreed that ends later
// does not take it back.
void FreeDescriptorReserve();

// Frees the reserve for its lifetime. Such lifetimes may overlap in any
// order: the reserve is held again when the last of them ends, if it was
// held when the first began.
class DescriptorReserveFreed {
public:
    DescriptorReserveFreed();
    ~DescriptorReserveFreed();
    DescriptorReserveFreed(const DescriptorReserveFreed&) = delete;
    DescriptorReserveFreed& operator=(const DescriptorReserveFreed&) = delete;
};

}  // namespace platform
