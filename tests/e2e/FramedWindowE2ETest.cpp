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
// thin one and xfwm4's, which leave the layout the room it was designed with,
// and metacity's, whose title bar takes more room than the layout left for it.
class FramedWindowE2ETest : public StartedProgramFixture {};

TEST_P(FramedWindowE2ETest, TheOuterSizeIsTheDesignedOneUnlessThatWouldHideAPartOfTheLayout)
{
    const QImage first = app_->waitForScreenshot(
        "the drawing area at its designed place",
        [](const QImage& shot) { return BlackAreaFaults(shot, kDrawingArea).empty(); }, 30s);
    SaveArtifact(session_->grabScreen(), "screen");
    const auto extents = session_->frameExtents(app_->window());
    ASSERT_TRUE(extents) << "the manager tells no frame extents";
    // The designed outer size, unless its client area would hide part of
    // the layout: then the client area is the layout's size.
    const QSize expected = kOuterSize.shrunkBy(*extents).expandedTo(kSmallestClientSize);
    WaitFor("the client area fitted to the frame", [&] { return app_->clientRect().size() == expected; },
            10s);
    const QRect client = app_->clientRect();
    const QRect outer = client.marginsAdded(*extents);
    std::cout << Name(GetParam()) << ": frame extents " << extents->left() << ", " << extents->top()
              << ", " << extents->right() << ", " << extents->bottom() << "; client "
              << RectText(client) << "; outer " << RectText(outer) << '\n';
    EXPECT_EQ(outer, QRect(kWindowCorner, expected.grownBy(*extents))) << "outer " << RectText(outer);

    // Clear, at the bottom of the layout, shows whole once it has the focus,
    // and nothing had to scroll for it.
    app_->activate();
    app_->pressKeys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    app_->waitForScreenshot("the focus on Clear", [&](const QImage& image) { return image != first; });
    const QImage still = WaitForStill(*app_, ClientArea(*app_));
    SaveArtifact(still, "clear-focused");
    const auto area = VisibleArea(still);
    ASSERT_TRUE(area) << "no drawing area";
    EXPECT_EQ(*area, kDrawingArea) << "the layout scrolled: drawing area at " << RectText(*area);
    EXPECT_TRUE(QRect(QPoint(), client.size()).contains(kClearButton)) << "client " << RectText(client);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FramedWindowE2ETest,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Metacity,
                                           WindowManager::Xfwm4),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
