// SPDX-License-Identifier: MIT
#include "App.h"
#include "Layout.h"
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QRect>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

// Each test waits for what it looks at.
class WindowE2ETest : public StartedProgramFixture {};

// Before its first paint a window shows what lay beneath it, black as well.
bool ShowsDrawingArea(const QImage& shot)
{
    return BlackAreaFaults(shot, kDrawingArea).empty();
}

TEST_P(WindowE2ETest, WindowIsTitledAndAcceptsDeleteWindow)
{
    EXPECT_EQ(session_->title(app_->window()), "Zorvi1");
    EXPECT_TRUE(session_->supportsDeleteWindow(app_->window()));
}

TEST_P(WindowE2ETest, DrawingAreaIsBlackInsideItsBounds)
{
    const QImage shot = app_->waitForScreenshot("the drawing area", ShowsDrawingArea);
    SaveArtifact(shot, "client");
    const std::string faults = BlackAreaFaults(shot, kDrawingArea);
    EXPECT_TRUE(faults.empty()) << "drawing area at (8, 8), 500 x 500:\n" << faults;
}

TEST_P(WindowE2ETest, ClosingTheWindowEndsTheProgramWithExitCodeZero)
{
    app_->waitForScreenshot("the drawing area", ShowsDrawingArea);
    app_->close();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    EXPECT_EQ(*status, 0);
}

TEST_P(WindowE2ETest, WindowStandsAtItsDesignedPlaceAndSize)
{
    // Measured once the program has shown its first picture: the window
    // manager frames and places the window after it is mapped.
    app_->waitForScreenshot("the drawing area", ShowsDrawingArea);
    const QRect frame = app_->frameRect();
    const QRect client = app_->clientRect();
    SaveArtifact(session_->grabScreen(), "screen");

    EXPECT_EQ(frame.topLeft(), kWindowCorner)
        << "frame at (" << frame.x() << ", " << frame.y() << ")";
    // The outer size is the designed one whatever the frame measures, and
    // the client area never gets smaller than the layout needs.
    EXPECT_EQ(frame.size(), kOuterSize) << frame.width() << " x " << frame.height();
    EXPECT_GE(client.width(), kSmallestClientSize.width());
    EXPECT_GE(client.height(), kSmallestClientSize.height());
    if (GetParam() == WindowManager::Openbox)
        EXPECT_TRUE(frame.contains(client, true)) << "the client area lies inside its frame";
    else
        EXPECT_EQ(frame, client) << "without a manager the window has no frame";
}

// The window's icon as the window system holds it (_NET_WM_ICON: width,
// height, then ARGB pixels), or a null image.
QImage WindowIcon(XSession& session, XWindow window)
{
    Display* display = session.display();
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format,
                           &count, &remaining, &data) != Success || data == nullptr)
        return {};
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    QImage icon;
    if (count >= 2 && count >= 2 + values[0] * values[1]) {
        icon = QImage(static_cast<int>(values[0]), static_cast<int>(values[1]), QImage::Format_ARGB32);
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x)
                icon.setPixel(x, y, static_cast<QRgb>(values[2 + y * icon.width() + x]));
    }
    XFree(data);
    return icon;
}

TEST_P(WindowE2ETest, WindowCarriesTheProgramsOwnIcon)
{
    app_->waitForScreenshot("the drawing area", ShowsDrawingArea);
    const QImage shown = WindowIcon(*session_, app_->window());
    const QImage picture = QImage(QStringLiteral(ZORVI1_WINDOW_ICON)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    ASSERT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown, picture);
}

// A tick's repaint is a few small rectangles, sent over the connection: no
// segment of memory is shared with the server, which would cost a round
// trip before each repaint over the last one.
TEST_P(WindowE2ETest, RepaintsShareNoMemoryWithTheServer)
{
    app_->waitForScreenshot("the drawing area", ShowsDrawingArea);
    std::ifstream maps("/proc/" + std::to_string(app_->pid()) + "/maps");
    ASSERT_TRUE(maps.is_open()) << "the program's memory map cannot be read";
    for (std::string line; std::getline(maps, line);)
        EXPECT_TRUE(line.find("memfd:") == std::string::npos && line.find("SYSV") == std::string::npos)
            << "a shared segment: " << line;
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, WindowE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

// The program started with Qt's plugin loader saying on standard error which
// plugin folders it reads and which plugins' metadata it looks at.
class PluginLoadingE2ETest : public ProgramInSessionFixture<WindowManager> {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<XSession>(GetParam());
        Environment environment = kUserLocale;
        environment["QT_DEBUG_PLUGINS"] = "1";
        app_ = std::make_unique<App>(*session_, environment);
    }
};

// Reading any image, the window icon too, makes Qt's loader read the metadata
// of every image-format plugin installed, which nothing at the start needs.
TEST_P(PluginLoadingE2ETest, TheStartLooksAtNoImageFormatPlugin)
{
    app_->waitForScreenshot("the drawing area", ShowsDrawingArea);
    app_->close();
    const auto status = app_->waitForExit();
    ASSERT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
    const std::string errors = app_->errorOutput();
    ASSERT_NE(errors.find("plugins/platforms"), std::string::npos)
        << "the plugin loader said nothing of the platform plugins it read";
    EXPECT_EQ(errors.find("imageformats"), std::string::npos) << "an image-format plugin was looked at";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, PluginLoadingE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
