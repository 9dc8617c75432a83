// SPDX-License-Identifier: MIT
#include "App.h"
#include "AreaPixels.h"
#include "Layout.h"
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

std::string Text(const QRect& rect)
{
    return std::to_string(rect.width()) + " x " + std::to_string(rect.height()) + " at (" +
           std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ")";
}

// The program under a window manager whose frame is its own size: openbox's
// thin one, or metacity's title bar, taller than the layout left room for.
class FramedWindowE2ETest : public ::testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<XSession>(GetParam());
        app_ = std::make_unique<App>(*session_, kUserLocale);
    }

    void TearDown() override
    {
        if (HasFailure() && app_)
            std::cerr << "program stderr:\n" << app_->errorOutput() << '\n';
        app_.reset();
        session_.reset();
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<App> app_;
};

TEST_P(FramedWindowE2ETest, TheOuterSizeIsTheDesignedOneAndTheWholeLayoutCanBeReached)
{
    const QImage first = app_->waitForScreenshot("the drawing area at its designed place", [](const QImage& shot) {
        return BlackAreaFaults(shot, kDrawingArea).empty();
    }, 30s);
    SaveArtifact(session_->grabScreen(), "screen");
    const auto extents = session_->frameExtents(app_->window());
    ASSERT_TRUE(extents) << "the manager tells no frame extents";
    const QRect client = app_->clientRect();
    const QRect outer = client.marginsAdded(*extents);
    std::cout << Name(GetParam()) << ": frame extents " << extents->left() << ", " << extents->top()
              << ", " << extents->right() << ", " << extents->bottom() << "; client " << Text(client)
              << "; outer " << Text(outer) << '\n';
    EXPECT_EQ(outer, QRect(kWindowCorner, kOuterSize)) << "outer " << Text(outer);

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
    EXPECT_TRUE(QRect(QPoint(), client.size()).contains(clear)) << "Clear at " << Text(clear);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, FramedWindowE2ETest,
                         ::testing::Values(WindowManager::Openbox, WindowManager::Metacity),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
