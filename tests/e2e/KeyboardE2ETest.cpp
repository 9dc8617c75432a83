// SPDX-License-Identifier: MIT
#include "AreaPixels.h"
#include "Layout.h"
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "Settle.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <chrono>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kKeyTimeout = 15s;

// The program driven by real keys alone, from the focus it starts with.
class KeyboardE2ETest : public ProgramFixture {
protected:
    QImage part(const QRect& rect) const { return app_->screenshot().copy(rect); }

    // Presses `keys` and waits until `witness`, a part of the window those
    // keys must change, looks different; false when it never did.
    bool pressAndSee(const std::vector<std::string>& keys, const QRect& witness)
    {
        const QImage before = part(witness);
        app_->pressKeys(keys);
        return WaitUntil([&] { return part(witness) != before; }, kKeyTimeout);
    }
};

// On from Enough, past the trajectory length, Auto, Clear, the count, the
// check box and the timer field, to Start.
const std::vector<std::string> kEnoughToStart(7, "Tab");

std::vector<std::string> Then(std::vector<std::string> keys, const std::string& key)
{
    keys.push_back(key);
    return keys;
}

// Start, two Transform steps, Enough, Start, Enough, then automatic mode,
// Enough and Start again, each by keys alone. Enough keeps the focus it
// has, so that a stray key never starts a walk; had Auto handed the focus to
// Clear, a Space would have wiped the picture.
TEST_P(KeyboardE2ETest, SpaceAndReturnDriveEveryModeAndNeverReachClear)
{
    ASSERT_TRUE(pressAndSee({"space"}, kDrawingArea)) << "Space on Start placed no start point";
    ASSERT_TRUE(pressAndSee({"Return"}, kIterEdit)) << "Return on Transform made no step";
    ASSERT_TRUE(pressAndSee({"Return"}, kIterEdit)) << "the focus left Transform after a step";
    // Enough comes just before Transform in the focus order.
    ASSERT_TRUE(pressAndSee({"shift+Tab", "Return"}, kStartButton)) << "Enough enabled no Start";
    ASSERT_TRUE(pressAndSee(Then(kEnoughToStart, "space"), kDrawingArea))
        << "after Enough the focus is not on Enough, seven stops before Start";
    ASSERT_TRUE(pressAndSee({"shift+Tab", "Return"}, kStartButton)) << "Enough enabled no Start";

    // From Enough on over the trajectory length to Auto.
    ASSERT_TRUE(pressAndSee({"Tab", "Tab", "Return"}, kPointCountEdit)) << "Return on Auto counted no points";
    ASSERT_TRUE(pressAndSee({"space"}, kStartButton)) << "Space after Auto did not stop it";
    const QImage stopped = DrawingAreaOf(WaitForStill(*app_, ClientArea(*app_)));
    SaveArtifact(stopped, "stopped");
    const int marks = CountOfColour(stopped, kGreen);
    EXPECT_GT(marks, 0) << "the marks of automatic mode were wiped";

    ASSERT_TRUE(pressAndSee(Then(kEnoughToStart, "space"), kDrawingArea))
        << "after Enough the focus is not on Enough, seven stops before Start";
    const QImage restarted = DrawingAreaOf(WaitForStill(*app_, ClientArea(*app_)));
    SaveArtifact(restarted, "restarted");
    EXPECT_GE(CountOfColour(restarted, kGreen), marks - 21) << "only a start marker may cover marks";
    EXPECT_GT(CountOfColour(restarted, kYellow), 0) << "no new start point";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, KeyboardE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
