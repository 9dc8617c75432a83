// SPDX-License-Identifier: MIT
// The error box of the real program: a timer refused because the process has
// run out of descriptors, and closing the main window while a box is open.

#include "App.h"
#include "AreaPixels.h"
#include "DescriptorLimit.h"
#include "Layout.h"
#include "Screenshot.h"
#include "Settle.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The box's caption: the program file's name, letters after the first in
// lower case.
const std::string kBoxTitle = "zorvi1";
constexpr auto kBoxTimeout = 15s;
// The error icon is a red disc; nothing else on the screen is red.
constexpr int kLeastIconPixels = 50;
// Long enough for a few dozen ticks at the interval of 10 ms.
constexpr auto kNoTickTime = 500ms;

bool IsIconRed(Rgb pixel)
{
    return pixel.r >= 160 && pixel.g <= 90 && pixel.b <= 90;
}

int RedPixels(const QImage& shot)
{
    int red = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            red += IsIconRed(PixelAt(shot, {x, y}));
    }
    return red;
}

// The most frequent colour of a picture: a painted box's background.
Rgb MostFrequentColour(const QImage& shot)
{
    std::map<QRgb, int> counts;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ++counts[shot.pixel(x, y) & RGB_MASK];
    }
    QRgb most = 0;
    int mostCount = -1;
    for (auto [colour, count] : counts) {
        if (count > mostCount) {
            most = colour;
            mostCount = count;
        }
    }
    return {qRed(most), qGreen(most), qBlue(most)};
}

class ErrorBoxE2ETest : public ::testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<XSession>(GetParam());
        app_ = std::make_unique<App>(*session_, UnderDescriptorLimit(kUserLocale));
        app_->waitForScreenshot("a black drawing area", AreaIsBlack, 30s);
        app_->activate();
        atLoad_ = WaitForStill(*app_, ClientArea(*app_));
    }

    void TearDown() override
    {
        if (HasFailure() && app_)
            std::cerr << "program stderr:\n" << app_->errorOutput() << '\n';
        app_.reset();
        session_.reset();
    }

    // Waits for the box and for its first paint; returns its window.
    XWindow waitForPaintedBox(QImage* shot)
    {
        const XWindow box = session_->waitForWindow(kBoxTitle, kBoxTimeout);
        const bool painted = WaitUntil(
            [&] {
                *shot = session_->grab(session_->clientRect(box));
                return RedPixels(*shot) >= kLeastIconPixels
                       && MostFrequentColour(*shot) == PixelAt(atLoad_, kPanelBackground);
            },
            kBoxTimeout);
        SaveArtifact(*shot, "error-box");
        EXPECT_TRUE(painted) << "the box's window was never painted with its icon and background: "
                             << RedPixels(*shot) << " red pixels, mostly " << MostFrequentColour(*shot)
                             << " where the panel is " << PixelAt(atLoad_, kPanelBackground);
        return box;
    }

    // Closes the box from the keyboard, as a user would, and waits until it
    // is gone.
    void closeBox(XWindow box)
    {
        session_->activate(box);
        session_->pressKeys({"Return"});
        EXPECT_TRUE(WaitUntil([&] { return !session_->findWindow(kBoxTitle); }, kBoxTimeout))
            << "the box is still open after Return";
    }

    bool showsAtLoad(const QImage& shot, const QRect& control) const
    {
        return shot.copy(control) == atLoad_.copy(control);
    }

    // A place of the window that no control covers.
    static constexpr QPoint kPanelBackground{2, 2};
    std::unique_ptr<XSession> session_;
    std::unique_ptr<App> app_;
    QImage atLoad_;
};

TEST_P(ErrorBoxE2ETest, ATimerRefusedForWantOfDescriptorsShowsTheBoxAndTheProgramGoesOn)
{
    LimitDescriptors(app_->pid(), 0);

    app_->click(kAutoButton.center());
    QImage boxShot;
    const XWindow box = waitForPaintedBox(&boxShot);
    closeBox(box);

    // Start and Auto stay disabled, as in automatic mode, but no tick comes.
    const QImage failed = WaitForStill(*app_, ClientArea(*app_));
    EXPECT_FALSE(showsAtLoad(failed, kStartButton)) << "Start is disabled";
    EXPECT_FALSE(showsAtLoad(failed, kAutoButton)) << "Auto is disabled";
    EXPECT_TRUE(showsAtLoad(failed, kEnoughButton)) << "Enough stays enabled";
    std::this_thread::sleep_for(kNoTickTime);
    EXPECT_TRUE(AreaIsBlack(app_->screenshot())) << "a tick painted a marker";

    app_->click(kEnoughButton.center());
    EXPECT_TRUE(WaitUntil(
        [&] {
            const QImage shot = app_->screenshot();
            return showsAtLoad(shot, kStartButton) && showsAtLoad(shot, kAutoButton);
        },
        kBoxTimeout))
        << "Enough enables Start and Auto again";

    app_->close();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    EXPECT_EQ(*status, 0) << app_->errorOutput();
    EXPECT_EQ(UnexplainedReports(app_->errorOutput()), "");
}

TEST_P(ErrorBoxE2ETest, ClosingTheMainWindowWhileTheBoxIsOpenExitsWithZero)
{
    app_->click(kIterEdit.center());
    app_->pressKeys({"ctrl+a"});
    app_->typeText("oops");
    app_->click(kAutoButton.center());
    QImage boxShot;
    waitForPaintedBox(&boxShot);

    app_->close();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW with the box open";
    EXPECT_EQ(*status, 0) << app_->errorOutput();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ErrorBoxE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
