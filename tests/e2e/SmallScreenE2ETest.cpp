// SPDX-License-Identifier: MIT
#include "App.h"
#include "AreaPixels.h"
#include "Layout.h"
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "Settle.h"
#include "WindowState.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// A screen too small for the designed window.
struct SmallScreen {
    const char* name;
    WindowManager manager;
    QSize screen;
    const char* resources;  // the X resource database, empty for none
    double scale;            // device pixels to a layout pixel there
    bool maximized;
};

void PrintTo(const SmallScreen& screen, std::ostream* out)
{
    *out << screen.name;
}

class SmallScreenE2ETest : public ProgramInSessionFixture<SmallScreen> {
protected:
    void SetUp() override
    {
        const SmallScreen& screen = GetParam();
        start(std::make_unique<XSession>(screen.manager, screen.screen, screen.resources));
    }

    QPoint device(QPoint layout) const
    {
        return {int(std::lround(layout.x() * GetParam().scale)),
                int(std::lround(layout.y() * GetParam().scale))};
    }
};

TEST_P(SmallScreenE2ETest, TheWindowStaysOnTheScreenAndAControlTheKeyboardReachesTakesAClick)
{
    const QRect screen(QPoint(0, 0), session_->screenSize());
    // Until the window has been fitted, part of it lies off the screen.
    WaitFor("the window on the screen, its drawing area black", [&] {
        return screen.contains(app_->clientRect()) && VisibleArea(app_->screenshot());
    }, 30s);
    EXPECT_TRUE(screen.contains(app_->frameRect())) << "frame " << RectText(app_->frameRect());
    // xfwm4 maximises a window larger than the screen as it maps it; restored,
    // it gets back the size first asked for unless the program fits it again.
    if (IsMaximized(*session_, app_->window())) {
        RequestMaximized(*session_, app_->window(), false);
        WaitFor("the window restored inside the screen",
                [&] {
                    return !IsMaximized(*session_, app_->window()) && screen.contains(app_->frameRect());
                },
                10s);
    }

    if (GetParam().maximized) {
        RequestMaximized(*session_, app_->window(), true);
        WaitFor("the window maximised to the screen",
                [&] {
                    // The manager resizes the frame before the client.
                    const QRect frame = app_->frameRect();
                    return IsMaximized(*session_, app_->window()) && frame == screen &&
                           frame.contains(app_->clientRect());
                },
                10s);
    }
    // The focus goes to Start, which may scroll the page to show it whole.
    app_->activate();
    const auto before = VisibleArea(WaitForStill(*app_, ClientArea(*app_)));
    ASSERT_TRUE(before) << "no drawing area";
    EXPECT_EQ(before->top(), device(kDrawingArea.topLeft()).y()) << "the page starts at its top";

    // Back from Start over the timer field, the check box, the count and
    // Clear to Auto, which lies beyond the bottom of the window.
    app_->pressKeys({"shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab", "shift+Tab"});
    app_->waitForScreenshot("the page scrolled towards Auto", [&](const QImage& shot) {
        const auto area = VisibleArea(shot);
        return area && *area != *before;
    });
    const QImage shot = WaitForStill(*app_, ClientArea(*app_));
    SaveArtifact(shot, "scrolled");
    const auto area = VisibleArea(shot);
    ASSERT_TRUE(area) << "no drawing area once scrolled";
    const QPoint scrolled = device(kDrawingArea.bottomRight() + QPoint(1, 1)) -
                            (area->bottomRight() + QPoint(1, 1));
    const QPoint autoCentre = device(kAutoButton.center()) - scrolled;
    ASSERT_TRUE(ClientArea(*app_).contains(autoCentre))
        << "Auto at (" << autoCentre.x() << ", " << autoCentre.y() << ") outside the client area "
        << RectText(ClientArea(*app_));

    app_->click(autoCentre);
    WaitFor("a green mark of automatic mode on the drawing area", [&] {
        if (!app_->running())
            throw std::runtime_error("the program ended, status " +
                                     std::to_string(app_->waitForExit(1s).value_or(-1)));
        return CountOfColour(app_->screenshot().copy(*area), kGreen) > 0;
    }, 20s);
    EXPECT_TRUE(screen.contains(app_->frameRect())) << "frame " << RectText(app_->frameRect());
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SmallScreenE2ETest,
    ::testing::Values(
        SmallScreen{"Openbox1280x800At144Dpi", WindowManager::Openbox, {1280, 800}, "Xft.dpi:\t144\n", 1.5,
                    false},
        SmallScreen{"Openbox1280x800At144DpiMaximized", WindowManager::Openbox, {1280, 800},
                    "Xft.dpi:\t144\n", 1.5, true},
        SmallScreen{"Bare640x480", WindowManager::Bare, {640, 480}, "", 1, false},
        // Managers that shrink or maximise the window themselves.
        SmallScreen{"Metacity640x480", WindowManager::Metacity, {640, 480}, "", 1, false},
        SmallScreen{"Metacity1280x800At144Dpi", WindowManager::Metacity, {1280, 800}, "Xft.dpi:\t144\n", 1.5,
                    false},
        SmallScreen{"Xfwm4_640x480", WindowManager::Xfwm4, {640, 480}, "", 1, false},
        SmallScreen{"Xfwm4_640x480Maximized", WindowManager::Xfwm4, {640, 480}, "", 1, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
