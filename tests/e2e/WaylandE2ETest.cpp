// SPDX-License-Identifier: MIT
#include "AccessibilityBus.h"
#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "App.h"
#include "AreaPixels.h"
#include "E2EPaths.h"
#include "ScreenReader.h"
#include "Screenshot.h"
#include "Subprocess.h"
#include "Wait.h"
#include "WestonSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* kDesktopEntryName = "org.zorvi1.Zorvi1";

// The drawing area shows the plane at 50 pixels to the unit, x = 0 at
// column 250 and y = 0 one row below the area.
constexpr double kPixelsPerUnit = 50;
constexpr double kOriginColumn = 250;
constexpr double kOriginRow = 500;
// The fern's columns, widened by the reach of a marker (2 pixels).
constexpr double kFernLeftColumn = kOriginColumn + (-2.2 - 0.04) * kPixelsPerUnit;
constexpr double kFernRightColumn = kOriginColumn + (2.7 + 0.04) * kPixelsPerUnit;
// Enough green for its spread to say something (about 400 marks); nearly all
// of it lies within the fern's columns, and each third of the rows holds a
// good share of it. The lowest third holds only 14 to 22 % of the green, so
// with about 100 marks it fell below the least share now and then.
constexpr int kGreenForStatistics = 8000;
constexpr double kLeastShareInside = 0.95;
constexpr double kLeastShareOfAThird = 0.08;

constexpr auto kWindowTimeout = 30s;
constexpr auto kDrawingTimeout = 20s;
constexpr auto kFernTimeout = 60s;

// Whether any of the application's windows is the active one.
bool AnyWindowActive(const AccessibleTree& tree)
{
    for (const Accessible& object : tree.objects)
        if (object.depth == 1 && object.has("active"))
            return true;
    return false;
}

// The window is on the screen at its full width.
bool WindowShown(const QImage& screen)
{
    const auto window = WindowOnScreen(screen);
    return window && window->width() >= kSmallestClientSize.width();
}

// The program on a headless weston, which never activates its window, with
// a screen reader that drives it through AT-SPI actions alone.
class WaylandE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        try {
            weston_ = std::make_unique<WestonSession>();
        } catch (const WestonUnavailable& unavailable) {
            GTEST_SKIP() << "weston cannot run headless on this machine: " << unavailable.what();
        }
        bus_ = std::make_unique<AccessibilityBus>(weston_->clientEnvironment());
        reader_ = std::make_unique<ScreenReader>(bus_->displayClientEnvironment(),
                                                 AccessibleApp::kApplicationName);
    }

    void TearDown() override
    {
        if (HasFailure() && program_)
            std::cerr << "program stderr:\n" << programErrors().substr(0, 20000) << '\n';
        stop();
        if (HasFailure() && weston_)
            std::cerr << "weston log:\n" << weston_->log() << '\n';
        reader_.reset();
        bus_.reset();
        weston_.reset();
    }

    // Starts the program as a user would, with accessibility on, and waits
    // until the reader sees its controls and the screen shows its window.
    void launch(const Environment& extra = {})
    {
        Environment environment = bus_->displayClientEnvironment();
        environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1";
        for (const Environment& more : {kUserLocale, extra})
            for (const auto& [name, value] : more)
                environment.insert_or_assign(name, value);
        ++runs_;
        const auto dir = ArtifactDir();
        stderrPath_ = dir / ("program-stderr-" + std::to_string(runs_) + ".txt");
        program_ = std::make_unique<Subprocess>(Subprocess::Options{
            {kProgramPath}, environment, dir / "program-stdout.txt", stderrPath_, {}});
        ASSERT_NE(reader_->tree().find(kPushButton, kStart), nullptr) << "no Start button";
        const QImage shot = waitForScreen(WindowShown, kWindowTimeout);
        ASSERT_TRUE(WindowShown(shot)) << "waited for the window on the screen; saved as "
                                       << SaveArtifact(shot, "no-window").string();
    }

    void stop()
    {
        if (program_) {
            program_->terminate();
            program_.reset();
        }
    }

    std::string programErrors() const { return ReadFile(stderrPath_); }

    template <class Condition>
    QImage waitForScreen(Condition condition, std::chrono::milliseconds timeout) const
    {
        QImage shot;
        // Every caller checks the last screenshot again, saying what it waited for.
        static_cast<void>(WaitUntil([&] { return condition(shot = weston_->grabScreen()); }, timeout, 100ms));
        return shot;
    }

    std::unique_ptr<WestonSession> weston_;
    std::unique_ptr<AccessibilityBus> bus_;
    std::unique_ptr<ScreenReader> reader_;
    std::unique_ptr<Subprocess> program_;
    std::filesystem::path stderrPath_;
    int runs_ = 0;
};

// The drawing area of `screen` holds nothing but black and the 21 pixels of
// one yellow marker.
bool OnlyAStartMarker(const QImage& screen)
{
    const auto area = DrawingAreaOnScreen(screen);
    if (!area)
        return false;
    const QImage pixels = screen.copy(*area);
    const PixelSet yellow = PixelsOfColour(pixels, kYellow);
    return MarkerCentre(yellow) &&
           CountOfColour(pixels, kBlack) + int(yellow.size()) == pixels.width() * pixels.height();
}

TEST_F(WaylandE2ETest, AWindowNeverActivatedIsPreparedWhenAScreenReaderPressesStart)
{
    std::string startPoints[2];
    for (std::string& startPoint : startPoints) {
        const std::string run = &startPoint == &startPoints[0] ? "first" : "second";
        SCOPED_TRACE(run + " run");
        launch();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_FALSE(AnyWindowActive(reader_->tree())) << "weston activated the window";
        const QImage unprepared = weston_->grabScreen();
        EXPECT_FALSE(DrawingAreaOnScreen(unprepared))
            << "the area is black before anything was pressed; saved as "
            << SaveArtifact(unprepared, run + "-before-start").string();

        reader_->press(kPushButton, kStart);
        const AccessibleTree tree = reader_->waitForTree("Start to show the start point", [](const AccessibleTree& t) {
            return !t.textOf(kText, kStartX).empty() && !t.textOf(kText, kStartY).empty();
        });
        const auto x = NumberIn(tree.textOf(kText, kStartX));
        const auto y = NumberIn(tree.textOf(kText, kStartY));
        ASSERT_TRUE(x && y) << "waited for Start to show the start point as numbers: \""
                            << tree.textOf(kText, kStartX) << "\", \"" << tree.textOf(kText, kStartY) << "\"";
        startPoint = tree.textOf(kText, kStartX) + ", " + tree.textOf(kText, kStartY);

        const QImage shot = waitForScreen(OnlyAStartMarker, kDrawingTimeout);
        const std::string saved = SaveArtifact(shot, run + "-after-start").string();
        ASSERT_TRUE(OnlyAStartMarker(shot))
            << "waited for a black area holding only the start marker; saved as " << saved;
        const auto centre = MarkerCentre(PixelsOfColour(shot.copy(*DrawingAreaOnScreen(shot)), kYellow));
        const AreaPixel expected{int(std::lround(*x * kPixelsPerUnit + kOriginColumn)),
                                 int(std::lround(kOriginRow - *y * kPixelsPerUnit))};
        EXPECT_EQ(centre, expected) << "the marker is not at the start point " << startPoint;
        EXPECT_FALSE(AnyWindowActive(reader_->tree())) << "weston activated the window";
        stop();
    }
    EXPECT_NE(startPoints[0], startPoints[1]) << "both runs started at " << startPoints[0];
}

TEST_F(WaylandE2ETest, TheCompositorKnowsTheWindowByTheDesktopEntrysName)
{
    launch({{"WAYLAND_DEBUG", "client"}});
    ASSERT_FALSE(HasFatalFailure());
    const std::string request = std::string("set_app_id(\"") + kDesktopEntryName + "\")";
    EXPECT_NE(programErrors().find(request), std::string::npos) << "the program never sent " << request;
}

TEST_F(WaylandE2ETest, AutomaticModeSpreadsGreenMarksOverTheFern)
{
    launch();
    ASSERT_FALSE(HasFatalFailure());
    reader_->setText(kText, kTimer, "1");
    reader_->press(kPushButton, kAuto);
    const QImage black = waitForScreen([](const QImage& s) { return bool(DrawingAreaOnScreen(s)); },
                                       kDrawingTimeout);
    const auto area = DrawingAreaOnScreen(black);
    ASSERT_TRUE(area) << "waited for the black drawing area; saved as "
                      << SaveArtifact(black, "no-area").string();

    const QImage shot = waitForScreen(
        [&](const QImage& s) { return CountOfColour(s.copy(*area), kGreen) >= kGreenForStatistics; },
        kFernTimeout);
    reader_->press(kPushButton, kEnough);
    const std::string saved = SaveArtifact(shot, "fern").string();
    const QImage fern = shot.copy(*area);
    const PixelSet green = PixelsOfColour(fern, kGreen);
    ASSERT_GE(int(green.size()), kGreenForStatistics)
        << "waited for " << kGreenForStatistics << " green pixels; saved as " << saved;

    int inside = 0;
    int thirds[3] = {};
    for (AreaPixel pixel : green) {
        inside += pixel.column >= kFernLeftColumn && pixel.column <= kFernRightColumn;
        ++thirds[std::min(2, pixel.row * 3 / fern.height())];
    }
    const double total = double(green.size());
    EXPECT_GE(inside / total, kLeastShareInside) << "green outside the fern's columns; saved as " << saved;
    for (int third = 0; third < 3; ++third)
        EXPECT_GE(thirds[third] / total, kLeastShareOfAThird)
            << "third " << third << " of the rows from the top holds too little green; saved as " << saved;
}

}  // namespace
}  // namespace e2e
