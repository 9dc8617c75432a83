// SPDX-License-Identifier: MIT
#include "App.h"
#include "AreaPixels.h"
#include "Layout.h"
#include "Screenshot.h"
#include "Settle.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QRect>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace e2e {
namespace {

// qt6ct, the platform theme of desktops without their own Qt integration,
// reads its settings from $XDG_CONFIG_HOME/qt6ct/qt6ct.conf. The font is
// QFont's text form: DejaVu Sans, 10 points, regular.
constexpr const char* kThemeFont = "\"DejaVu Sans,10,-1,5,400,0,0,0,0,0,0,0,0,0,0,1\"";
constexpr const char* kDarkColours = "/usr/share/qt6ct/colors/darker.conf";

// Captions the panel shows, in client coordinates at the designed font.
constexpr QRect kCaptions[] = {
    {552, 48, 86, 13},   // "Начальная точка"
    {552, 96, 97, 13},   // "Предыдущая точка"
    {528, 456, 84, 13},  // "Кол-во итераций"
    {16, 520, 39, 13},   // "Таймер"
};
// How far, in grey levels, the darkest or lightest pixel of a caption stands
// from the panel around it for the caption to count as readable.
constexpr int kReadableContrast = 120;

class ThemeE2ETest : public ::testing::Test {
protected:
    void SetUp() override
    {
        session_ = std::make_unique<XSession>(WindowManager::Bare);
        configHome_ = ArtifactDir() / "config";
        std::filesystem::create_directories(configHome_ / "qt6ct");
    }

    void TearDown() override { session_.reset(); }

    void writeTheme(bool darkPalette, const std::string& colours = kDarkColours)
    {
        std::ofstream conf(configHome_ / "qt6ct" / "qt6ct.conf");
        conf << "[Appearance]\n"
             << "custom_palette=" << (darkPalette ? "true" : "false") << "\n"
             << "color_scheme_path=" << colours << "\n"
             << "standard_dialogs=default\n"
             << "style=Fusion\n"
             << "[Fonts]\n"
             << "general=" << kThemeFont << "\n"
             << "fixed=" << kThemeFont << "\n";
    }

    Environment themed() const
    {
        Environment environment = kUserLocale;
        environment["QT_QPA_PLATFORMTHEME"] = "qt6ct";
        environment["XDG_CONFIG_HOME"] = configHome_.string();
        // The theme says that it has loaded, so that a theme that failed to
        // load cannot pass for one that changes nothing.
        environment["QT_LOGGING_RULES"] = "qt6ct.debug=true";
        return environment;
    }

    // The client area of a fresh run, once the window has settled; the run is
    // closed again and must exit with status 0.
    QImage clientPicture(const Environment& environment, std::string* errors = nullptr)
    {
        App app(*session_, environment);
        app.waitForScreenshot("a black drawing area", AreaIsBlack, std::chrono::seconds(30));
        app.activate();
        const QImage picture = WaitForStill(app, ClientArea(app));
        app.close();
        const auto status = app.waitForExit();
        EXPECT_EQ(status, std::optional<int>(0)) << app.errorOutput();
        if (errors != nullptr)
            *errors = app.errorOutput();
        return picture;
    }

    std::unique_ptr<XSession> session_;
    std::filesystem::path configHome_;
};

int Grey(QRgb pixel)
{
    return qGray(pixel);
}

TEST_F(ThemeE2ETest, AThemeFontChangesNoPixelOfTheWindow)
{
    const QImage plain = clientPicture(kUserLocale);
    writeTheme(false);
    std::string errors;
    const QImage themedPicture = clientPicture(themed(), &errors);
    SaveArtifact(plain, "plain");
    SaveArtifact(themedPicture, "themed");
    ASSERT_NE(errors.find("qt6ct"), std::string::npos) << "the theme did not load:\n" << errors;

    ASSERT_EQ(plain.size(), themedPicture.size());
    int differing = 0;
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            differing += plain.pixel(x, y) != themedPicture.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels that differ under the theme font (see the artifacts)";
}

TEST_F(ThemeE2ETest, ADarkPaletteKeepsTheAreaBlackAndTheCaptionsReadable)
{
    writeTheme(true);
    const QImage shot = clientPicture(themed());
    SaveArtifact(shot, "dark");

    EXPECT_EQ(BlackAreaFaults(shot, kDrawingArea), "") << "drawing area 500 x 500 at (8, 8)";
    for (const QRect& caption : kCaptions) {
        SCOPED_TRACE("caption at (" + std::to_string(caption.x()) + ", " +
                     std::to_string(caption.y()) + ")");
        // The panel just left of the caption.
        const int panel = Grey(shot.pixel(caption.left() - 2, caption.center().y()));
        int contrast = 0;
        for (int y = caption.top(); y <= caption.bottom(); ++y)
            for (int x = caption.left(); x <= caption.right(); ++x)
                contrast = std::max(contrast, std::abs(Grey(shot.pixel(x, y)) - panel));
        EXPECT_GE(contrast, kReadableContrast) << "panel grey " << panel;
    }
}

// A high-contrast scheme: black window, fields and buttons, white text, in
// qt6ct's order of the palette's colour roles.
constexpr const char* kHighContrastColours =
    "#ffffffff, #ff000000, #ff000000, #ff000000, #ff000000, #ff000000, #ffffffff, #ffffffff, "
    "#ffffffff, #ff000000, #ff000000, #ff000000, #ff1c6bff, #ffffffff, #ffffff00, #ffff00ff, "
    "#ff000000, #ff000000, #ff000000, #ffffffff, #ff808080";

// The greatest grey-level distance from black of any pixel in `rect`.
int Lightest(const QImage& shot, const QRect& rect)
{
    int lightest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            lightest = std::max(lightest, Grey(shot.pixel(x, y)));
    return lightest;
}

TEST_F(ThemeE2ETest, AHighContrastPaletteKeepsFramesTheCheckBoxAndTheAreasEdgeVisible)
{
    const auto colours = configHome_ / "high-contrast.conf";
    std::ofstream(colours) << "[ColorScheme]\nactive_colors=" << kHighContrastColours
                           << "\ndisabled_colors=" << kHighContrastColours
                           << "\ninactive_colors=" << kHighContrastColours << "\n";
    writeTheme(true, colours.string());
    const QImage shot = clientPicture(themed());
    SaveArtifact(shot, "high-contrast");

    EXPECT_EQ(BlackAreaFaults(shot, kDrawingArea), "") << "drawing area 500 x 500 at (8, 8)";
    const struct {
        const char* name;
        QRect where;
    } outlines[] = {
        {"the area's left edge", {kDrawingArea.left() - 1, 100, 1, 300}},
        {"the area's right edge", {kDrawingArea.right() + 1, 100, 1, 300}},
        {"the area's bottom edge", {100, kDrawingArea.bottom() + 1, 300, 1}},
        {"the timer field's left side", kTimerEdit.adjusted(0, 4, 2 - kTimerEdit.width(), -4)},
        {"the count field's top side",
         kPointCountEdit.adjusted(4, 0, -4, 2 - kPointCountEdit.height())},
        {"the check box's square", {536, 500, 14, 14}},
    };
    for (const auto& outline : outlines) {
        SCOPED_TRACE(outline.name);
        EXPECT_GE(Lightest(shot, outline.where), kReadableContrast)
            << "nothing shows on the black window";
    }
}

}  // namespace
}  // namespace e2e
