// SPDX-License-Identifier: MIT
#include "App.h"
#include "AreaPixels.h"
#include "Layout.h"
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "Settle.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QRect>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <string>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The program under a window manager whose frame is its own size: openbox's
// thin one, or metacity's, whose title bar and borders take more room than
// the layout left for them.
class FramedWindowE2ETest : public StartedProgramFixture {};

TEST_P(FramedWindowE2ETest, TheOuterSizeIsTheDesignedOneAndTheWholeLayoutCanBeReached)
{
    const QImage first = app_->waitForScreenshot(
        "the drawing area at its designed place",
        [](const QImage& shot) { return BlackAreaFaults(shot, kDrawingArea).empty(); }, 30s);
    SaveArtifact(session_->grabScreen(), "screen");
    const auto extents = session_->frameExtents(app_->window());
    ASSERT_TRUE(extents) << "the manager tells no frame extents";
    const QRect client = app_->clientRect();
    const QRect outer = client.marginsAdded(*extents);
    std::cout << Name(GetParam()) << ": frame extents " << extents->left() << ", " << extents->top()
              << ", " << extents->right() << ", " << extents->bottom() << "; client "
              << RectText(client)
              << "; outer " << RectText(outer) << '\n';
    EXPECT_EQ(outer, QRect(kWindowCorner, kOuterSize)) << "outer " << RectText(outer);

    // Clear, at the bottom of the layout, shows whole once it has the focus.
    app_->activate();
    app_->pressKeys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    const QImage shot = app_->waitForScreenshot("the focus on Clear", [&](const QImage& image) {
        return image != first;
    });
    const QImage still = WaitForStill(*app_, ClientArea(*app_));
    SaveArtifact(still, "clear-focused");
    const auto area = VisibleArea(still);
    ASSERT_TRUE(area) << "no drawing area";
    const QPoint scrolled = kDrawingArea.bottomRight() - area->bottomRight();
    const QRect clear = kClearButton.translated(-scrolled);
    EXPECT_TRUE(QRect(QPoint(), client.size()).contains(clear)) << "Clear at " << RectText(clear);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FramedWindowE2ETest,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Metacity),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
