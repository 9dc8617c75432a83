// SPDX-License-Identifier: MIT
// The real program with no descriptor to spare: the window is resized,
// maximised and repainted, and still answers a close request.

#include "App.h"
#include "AreaPixels.h"
#include "DescriptorLimit.h"
#include "Layout.h"
#include "Screenshot.h"
#include "Settle.h"
#include "WindowState.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>

#include <chrono>
#include <iostream>
#include <memory>
#include <ostream>
#include <string>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kRepaintTimeout = 15s;
constexpr QSize kResized(900, 700);
// A place the designed window does not reach, this far from the grown
// window's bottom-right corner.
constexpr QPoint kFromGrownCorner(20, 20);
// A place of the window that no control covers.
constexpr QPoint kPanelBackground(2, 2);

enum class Change { Resize, Maximize };

struct LimitCase {
    const char* name;
    WindowManager manager;
    // Automatic mode runs from before the limit is set, or starts under it.
    enum { Idle, AutoBeforeLimit, AutoUnderLimit } mode;
    // Descriptors left free by the limit.
    int spare;
    Change change;
};

void PrintTo(const LimitCase& row, std::ostream* out)
{
    *out << row.name;
}

const LimitCase kCases[] = {
    {"ResizedAtTheLimit", WindowManager::Bare, LimitCase::Idle, 0, Change::Resize},
    {"ResizedUnderOpenboxAtTheLimit", WindowManager::Openbox, LimitCase::Idle, 0, Change::Resize},
    {"MaximizedDuringAutoAtTheLimit", WindowManager::Openbox, LimitCase::AutoBeforeLimit, 0, Change::Maximize},
    // The one spare descriptor goes to the timer.
    {"ResizedOnceTheTimerTookTheLastDescriptor", WindowManager::Bare, LimitCase::AutoUnderLimit, 1, Change::Resize},
};

class DescriptorLimitE2ETest : public ::testing::TestWithParam<LimitCase> {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<XSession>(GetParam().manager);
        app_ = std::make_unique<App>(*session_, UnderDescriptorLimit(kUserLocale));
        app_->waitForScreenshot("a black drawing area", AreaIsBlack, 30s);
        app_->activate();
        panel_ = PixelAt(WaitForStill(*app_, ClientArea(*app_)), kPanelBackground);
    }

    void TearDown() override
    {
        if (HasFailure() && app_)
            std::cerr << "program stderr:\n" << app_->errorOutput() << '\n';
        app_.reset();
        session_.reset();
    }

    void startAuto() const
    {
        app_->click(kAutoButton.center());
        app_->waitForScreenshot("automatic mode's first marks", [](const QImage& shot) { return !AreaIsBlack(shot); },
                                kRepaintTimeout);
    }

    void change(Change how) const
    {
        if (how == Change::Resize) {
            session_->xdotool({"windowsize", std::to_string(app_->window()), std::to_string(kResized.width()),
                               std::to_string(kResized.height())});
            WaitFor("the window at " + std::to_string(kResized.width()) + " x " + std::to_string(kResized.height()),
                    [&] { return app_->clientRect().size() == kResized; }, kRepaintTimeout);
        } else {
            RequestMaximized(*session_, app_->window(), true);
            // The manager marks the window maximised before it resizes the client.
            WaitFor("the window maximised and its client grown past the designed size", [&] {
                const QSize client = app_->clientRect().size();
                return IsMaximized(*session_, app_->window()) && client.width() > kOuterSize.width() &&
                       client.height() > kOuterSize.height();
            }, kRepaintTimeout);
        }
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<App> app_;
    Rgb panel_;
};

TEST_P(DescriptorLimitE2ETest, TheWindowGrowsRepaintsAndCloses)
{
    const LimitCase& row = GetParam();
    if (row.mode == LimitCase::AutoBeforeLimit)
        startAuto();
    LimitDescriptors(app_->pid(), row.spare);
    if (row.mode == LimitCase::AutoUnderLimit)
        startAuto();

    change(row.change);
    const QSize grown = app_->clientRect().size();
    ASSERT_GT(grown.width(), kOuterSize.width());
    ASSERT_GT(grown.height(), kOuterSize.height());
    const QPoint beyond = QPoint(grown.width(), grown.height()) - kFromGrownCorner;
    const QImage repainted = app_->waitForScreenshot(
        "the panel painted out to the grown window's corner",
        [&](const QImage& shot) { return shot.size() == grown && PixelAt(shot, beyond) == panel_; }, kRepaintTimeout);
    SaveArtifact(repainted, "grown");

    // The drawing area still repaints what the handlers paint.
    const QImage before = DrawingAreaOf(app_->screenshot());
    if (row.mode == LimitCase::Idle)
        app_->click(kStartButton.center());
    app_->waitForScreenshot(
        row.mode == LimitCase::Idle ? "the start marker" : "a tick's marker",
        [&](const QImage& shot) { return !AreaIsBlack(shot) && DrawingAreaOf(shot) != before; }, kRepaintTimeout);

    app_->close();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    EXPECT_EQ(*status, 0) << app_->errorOutput();
    EXPECT_EQ(UnexplainedReports(app_->errorOutput()), "");
}

INSTANTIATE_TEST_SUITE_P(Changes, DescriptorLimitE2ETest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
