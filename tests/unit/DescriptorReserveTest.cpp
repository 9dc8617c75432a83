// SPDX-License-Identifier: MIT
#include "platform/core/DescriptorReserve.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>

namespace {

using platform::DescriptorReserveFreed;

int OpenDescriptors()
{
    const auto entries = std::filesystem::directory_iterator("/proc/self/fd");
    return int(std::distance(std::filesystem::begin(entries), std::filesystem::end(entries)));
}

class DescriptorReserveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        none_ = OpenDescriptors();
        platform::HoldDescriptorReserve();
        held_ = OpenDescriptors();
        ASSERT_GT(held_, none_) << "holding the reserve opens descriptors";
    }

    void TearDown() override { platform::FreeDescriptorReserve(); }

    bool isHeld() const { return OpenDescriptors() == held_; }
    bool isFree() const { return OpenDescriptors() == none_; }

    int none_ = 0;
    int held_ = 0;
};

TEST_F(DescriptorReserveTest, AFreedLifetimeLetsTheReserveGoAndTakesItBack)
{
    {
        const DescriptorReserveFreed freed;
        EXPECT_TRUE(isFree());
    }
    EXPECT_TRUE(isHeld());
}

// A resize that frees the reserve until the event loop is idle may begin
// before an error box frees it and end while the box is still up.
TEST_F(DescriptorReserveTest, OverlappingLifetimesHoldItAgainOnlyWhenTheLastEnds)
{
    std::optional<DescriptorReserveFreed> first;
    std::optional<DescriptorReserveFreed> second;
    first.emplace();
    second.emplace();
    first.reset();
    EXPECT_TRUE(isFree()) << "the second lifetime still needs the descriptors";
    second.reset();
    EXPECT_TRUE(isHeld());
}

// At exit the sanitizers' checks need descriptors of their own, whatever
// lifetime ends after the reserve was let go.
TEST_F(DescriptorReserveTest, FreeingForGoodInsideALifetimeIsNotUndoneByItsEnd)
{
    {
        const DescriptorReserveFreed freed;
        platform::FreeDescriptorReserve();
    }
    EXPECT_TRUE(isFree());
}

TEST_F(DescriptorReserveTest, ALifetimeBegunWithTheReserveFreeLeavesItFree)
{
    platform::FreeDescriptorReserve();
    {
        const DescriptorReserveFreed freed;
    }
    EXPECT_TRUE(isFree());
}

}  // namespace
