// SPDX-License-Identifier: MIT
// The X server dies under the running program: it ends with the toolkit's
// status for a lost display, 1, every time, and leaks nothing of its own.

#include "Layout.h"
#include "ProgramFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kLostDisplayStatus = 1;
// Long enough for automatic mode at 1 ms to keep the connection busy.
constexpr auto kRunning = 300ms;

using DisplayLossE2ETest = ProgramFixture;

TEST_P(DisplayLossE2ETest, LosingTheDisplayEndsTheProgramWithStatusOne)
{
    // Automatic mode at 1 ms, so that the program is writing to the server
    // when it goes.
    app_->click(kTimerEdit.center());
    app_->pressKeys({"ctrl+a"});
    app_->typeText("1");
    app_->click(kAutoButton.center());
    const QImage idle = app_->screenshot().copy(kDrawingArea);
    ASSERT_TRUE(WaitUntil([&] { return app_->screenshot().copy(kDrawingArea) != idle; }, 30s))
        << "automatic mode never painted";
    std::this_thread::sleep_for(kRunning);

    session_->killServer();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs without its display";
    const std::string errors = app_->errorOutput();
    EXPECT_EQ(*status, kLostDisplayStatus) << errors;
    EXPECT_EQ(errors.find("LeakSanitizer"), std::string::npos) << errors;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, DisplayLossE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
