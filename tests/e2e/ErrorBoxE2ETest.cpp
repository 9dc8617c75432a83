// SPDX-License-Identifier: MIT
// The error box of the real program: a timer refused because the process has
// run out of descriptors, closing the main window while a box is open, and a
// typed word far wider than the box.

#include "App.h"
#include "AreaPixels.h"
#include "DescriptorLimit.h"
#include "Layout.h"
#include "Screenshot.h"
#include "Settle.h"
#include "Wait.h"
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
constexpr auto kStillGap = 150ms;
// The least room the box leaves around everything it paints.
constexpr int kInkMargin = 4;
// How far the ink of the same characters may differ between two layouts,
// whose glyphs may fall on the pixel grid at other fractions: less than the
// ink of a few of the 300 letters.
constexpr double kInkTolerance = 0.01;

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

// The smallest rectangle of `shot` holding every pixel that is not `background`.
QRect InkBounds(const QImage& shot, Rgb background)
{
    QRect ink;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (PixelAt(shot, {x, y}) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// How much darker than `background` all of `shot` is, summed over its
// pixels: the same characters in other lines give about the same ink.
double Ink(const QImage& shot, Rgb background)
{
    const auto luma = [](Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
    const double paper = luma(background);
    double ink = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            ink += std::max(0.0, paper - luma(PixelAt(shot, {x, y})));
    }
    return ink;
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

    // Types `text` into the iteration count and presses Auto: the box it
    // opens, painted and still, with the pointer off it; the box is closed.
    QImage boxFor(const std::string& text)
    {
        app_->click(kIterEdit.center());
        app_->pressKeys({"ctrl+a"});
        app_->typeText(text);
        app_->click(kAutoButton.center());
        QImage shot;
        const XWindow box = waitForPaintedBox(&shot);
        const QSize screen = session_->screenSize();
        session_->moveMouse(QPoint(screen.width() - 1, screen.height() - 1));
        QImage last;
        WaitFor("the box still, with the pointer off it",
                [&] {
                    last = shot;
                    std::this_thread::sleep_for(kStillGap);
                    shot = session_->grab(session_->clientRect(box));
                    return shot == last;
                },
                kBoxTimeout);
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(session_->frameRect(box))) << "the box is off the screen";
        closeBox(box);
        return shot;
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

// A word far wider than the box: it wraps inside the box as the same
// characters do in words that fit, and none of it runs past an edge.
TEST_P(ErrorBoxE2ETest, ALongWordWithNoSpacesShowsAllOfItsCharacters)
{
    const std::string a(120, 'A');
    const std::string b(60, 'B');
    const std::string c(120, 'C');
    const QImage word = boxFor(a + b + c);
    SaveArtifact(word, "one-word");
    // The same characters in words of 30, each of which fits on a line.
    std::string words;
    for (const std::string* run : {&a, &b, &c}) {
        for (std::size_t at = 0; at < run->size(); at += 30)
            words += run->substr(at, 30) + ' ';
    }
    words.pop_back();
    const QImage wrapped = boxFor(words);
    SaveArtifact(wrapped, "words");

    const Rgb background = PixelAt(atLoad_, kPanelBackground);
    const QRect ink = InkBounds(word, background);
    EXPECT_TRUE(word.rect().adjusted(kInkMargin, kInkMargin, -kInkMargin, -kInkMargin).contains(ink))
        << "the box is " << word.width() << " x " << word.height() << ", its ink at " << ink.x() << "," << ink.y()
        << " " << ink.width() << " x " << ink.height();
    const double wordInk = Ink(word, background);
    const double wordsInk = Ink(wrapped, background);
    EXPECT_NEAR(wordInk / wordsInk, 1.0, kInkTolerance)
        << "the box for one word shows " << wordInk << " of ink, for the same characters in words " << wordsInk;

    app_->close();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    EXPECT_EQ(*status, 0) << app_->errorOutput();
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ErrorBoxE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
