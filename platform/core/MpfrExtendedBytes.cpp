// SPDX-License-Identifier: MIT
// The MPFR type's encoding, in a file of its own: only the tests, which hold
// both arithmetic paths against each other bit for bit, read or write it, so
// a program linked from the static library carries none of it.
#include "platform/core/Extended.h"

#include "platform/core/MpfrEncoding.h"

namespace platform {

using namespace mpfr_detail;

MpfrExtended MpfrExtended::fromBytes(const ExtendedBytes& bytes)
{
    X87Range range;
    Scratch x;
    load(x.get(), unpack(bytes));
    const Encoding canonical = store(x.get());
    return MpfrExtended(canonical.significand, canonical.signExponent);
}

ExtendedBytes MpfrExtended::toBytes() const
{
    return pack({significand_, signExponent_});
}

}  // namespace platform
