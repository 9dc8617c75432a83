// SPDX-License-Identifier: MIT
#include "App.h"
#include "AreaPixels.h"
#include "Layout.h"
#include "Screenshot.h"
#include "Settle.h"
#include "WindowState.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QRect>

#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

namespace e2e {
namespace {

std::string Text(const QRect& rect)
{
    return std::to_string(rect.width()) + " x " + std::to_string(rect.height()) + " at (" +
           std::to_string(rect.x()) + ", " + std::to_string(rect.y()) + ")";
}

// How the test asks openbox to maximise and restore the window.
struct Toggle {
    const char* name;
    std::function<void(const App&, bool maximized)> request;
};

void ByNetWmState(const App& app, bool maximized)
{
    RequestMaximized(app.session(), app.window(), maximized);
}

void ByMaximizeButton(const App& app, bool /*maximized*/)
{
    const auto button = MaximizeButton(app.session(), app.window());
    if (!button)
        throw std::runtime_error("no maximise button on the window's frame");
    app.session().click(*button);
}

void PrintTo(const Toggle& toggle, std::ostream* out)
{
    *out << toggle.name;
}

// The program under openbox, its drawing area black with the start marker
// on it, the window at its designed place and size.
class MaximizeE2ETest : public ::testing::TestWithParam<Toggle> {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<XSession>(WindowManager::Openbox);
        app_ = std::make_unique<App>(*session_, kUserLocale);
        app_->waitForScreenshot("a black drawing area", AreaIsBlack, std::chrono::seconds(30));
        app_->activate();
        app_->click(kStartButton.center());
        app_->waitForScreenshot("the start marker",
                                [](const QImage& shot) { return !AreaIsBlack(shot); });
        designedArea_ = DrawingAreaOf(WaitForStill(*app_, ClientArea(*app_)));
        // The start point is a pixel of the area, but near its edge part of
        // the marker lies outside.
        const int yellow = CountOfColour(designedArea_, kYellow);
        ASSERT_GT(yellow, 0) << "the start marker is on the area";
        ASSERT_LE(yellow, 21);
        ASSERT_EQ(CountOfColour(designedArea_, kBlack), kDesignedAreaSide * kDesignedAreaSide - yellow);
    }

    void TearDown() override
    {
        if (HasFailure() && app_)
            std::cerr << "program stderr:\n" << app_->errorOutput() << '\n';
        app_.reset();
        session_.reset();
    }

    // Waits until the window manager's state and the frame agree with
    // `maximized` and the client sits inside its frame, then until the
    // program has repainted. The manager resizes the frame before the client,
    // so a frame that has reached its size may still hold the client at the
    // size it had.
    bool waitForState(bool maximized)
    {
        const QRect screen(QPoint(0, 0), session_->screenSize());
        const bool reached = WaitUntil(
            [&] {
                const QRect frame = app_->frameRect();
                return IsMaximized(*session_, app_->window()) == maximized &&
                       (maximized ? frame == screen
                                  : frame == QRect(kWindowCorner, kOuterSize)) &&
                       frame.contains(app_->clientRect());
            },
            std::chrono::seconds(10));
        if (reached)
            WaitForStill(*app_, ClientArea(*app_));
        return reached;
    }

    void expectDrawingAreaAsDesigned(const char* when)
    {
        SCOPED_TRACE(when);
        const QImage shot = WaitForStill(*app_, ClientArea(*app_));
        SaveArtifact(shot, when);
        // Inside, the area is compared with its picture at the designed
        // size; outside, the panel must surround it where it was.
        QImage surround = shot.copy();
        QPainter(&surround).fillRect(kDrawingArea, Qt::black);
        EXPECT_EQ(BlackAreaFaults(surround, kDrawingArea), "") << "drawing area 500 x 500 at (8, 8)";
        const QImage area = DrawingAreaOf(shot);
        EXPECT_TRUE(area == designedArea_)
            << "changed pixels: " << Changes(designedArea_, area).size();
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<App> app_;
    QImage designedArea_;
};

TEST_P(MaximizeE2ETest, MaximizedKeepsTheAreaAndRestoredGivesBackTheDesignedPlaceAndSize)
{
    const QRect screen(QPoint(0, 0), session_->screenSize());

    GetParam().request(*app_, true);
    ASSERT_TRUE(waitForState(true)) << "maximised: frame " << Text(app_->frameRect()) << ", state "
                                    << IsMaximized(*session_, app_->window());
    EXPECT_EQ(app_->frameRect(), screen)
        << "still maximised once the program has repainted: " << Text(app_->frameRect());
    EXPECT_TRUE(IsMaximized(*session_, app_->window()));
    EXPECT_GT(app_->clientRect().width(), kOuterSize.width());
    expectDrawingAreaAsDesigned("maximized");

    GetParam().request(*app_, false);
    ASSERT_TRUE(waitForState(false)) << "restored: frame " << Text(app_->frameRect()) << ", state "
                                     << IsMaximized(*session_, app_->window());
    EXPECT_EQ(app_->frameRect(), QRect(kWindowCorner, kOuterSize))
        << "the designed place and size once the program has repainted: "
        << Text(app_->frameRect());
    expectDrawingAreaAsDesigned("restored");
}

INSTANTIATE_TEST_SUITE_P(Requests, MaximizeE2ETest,
                         ::testing::Values(Toggle{"NetWmState", ByNetWmState},
                                           Toggle{"MaximizeButton", ByMaximizeButton}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
