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
#include <cmath>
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

// A high-contrast scheme as qt6ct reads one: window, fields and buttons all
// `back`, every text `fore`, in qt6ct's order of the palette's colour roles.
std::string HighContrastColours(const std::string& fore, const std::string& back)
{
    const std::string roles[] = {
        fore, back, back, back, back, back, fore, fore, fore, back, back,  // WindowText .. Shadow
        back, "#ff1c6bff", fore, "#ffffff00", "#ffff00ff", back, back, back, fore, "#ff808080",
    };
    std::string colours;
    for (const std::string& role : roles)
        colours += (colours.empty() ? "" : ", ") + role;
    return colours;
}

// WCAG 2.1's contrast ratio of two colours, and the least it asks of a
// control's boundary (1.4.11, non-text contrast).
constexpr double kLeastBoundaryContrast = 3.0;

double ContrastRatio(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        const auto linear = [](double channel) {
            return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
               0.0722 * linear(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The greatest contrast with `background` of any pixel in `rect`.
double GreatestContrast(const QImage& shot, const QRect& rect, const QColor& background)
{
    double greatest = 1;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            greatest = std::max(greatest, ContrastRatio(shot.pixelColor(x, y), background));
    return greatest;
}

// A band two pixels wide along one side of a control, clear of its corners.
QRect LeftSide(const QRect& control)
{
    return control.adjusted(0, 6, 2 - control.width(), -6);
}

QRect TopSide(const QRect& control)
{
    return control.adjusted(6, 0, -6, 2 - control.height());
}

// Every control's boundary, and the drawing area's, reaches 3:1 against the
// window (WCAG 2.1's non-text contrast) under qt6ct's high-contrast palettes.
TEST_F(ThemeE2ETest, HighContrastPalettesKeepEveryBoundaryAtThreeToOne)
{
    const struct {
        const char* name;
        const char* fore;
        const char* back;
    } palettes[] = {
        {"white on black", "#ffffffff", "#ff000000"},
        {"yellow on black", "#ffffff00", "#ff000000"},
        {"black on white", "#ff000000", "#ffffffff"},
    };
    const struct {
        const char* name;
        QRect where;
    } boundaries[] = {
        // Either the area's own edge or the one drawn around it.
        {"the area's left edge", {kDrawingArea.left() - 1, 100, 2, 300}},
        {"the area's right edge", {kDrawingArea.right(), 100, 2, 300}},
        {"the area's bottom edge", {100, kDrawingArea.bottom(), 300, 2}},
        {"the timer field's left side", LeftSide(kTimerEdit)},
        {"the count field's top side", TopSide(kPointCountEdit)},
        {"the check box's square", {536, 500, 14, 14}},
        {"Пуск's left side", LeftSide(kStartButton)},
        {"Пуск's top side", TopSide(kStartButton)},
        {"Очистить's top side", TopSide(kClearButton)},
        {"the disabled Преобразовать's left side", LeftSide(kTransformButton)},
    };
    for (const auto& palette : palettes) {
        SCOPED_TRACE(palette.name);
        const auto colours = configHome_ / "high-contrast.conf";
        const std::string scheme = HighContrastColours(palette.fore, palette.back);
        std::ofstream(colours) << "[ColorScheme]\nactive_colors=" << scheme << "\ndisabled_colors=" << scheme
                               << "\ninactive_colors=" << scheme << "\n";
        writeTheme(true, colours.string());
        const QImage shot = clientPicture(themed());
        std::string artifact = palette.name;
        std::replace(artifact.begin(), artifact.end(), ' ', '-');
        SaveArtifact(shot, artifact);

        EXPECT_EQ(BlackAreaFaults(shot, kDrawingArea), "") << "drawing area 500 x 500 at (8, 8)";
        const QColor window(QString::fromLatin1(palette.back));
        for (const auto& boundary : boundaries) {
            SCOPED_TRACE(boundary.name);
            EXPECT_GE(GreatestContrast(shot, boundary.where, window), kLeastBoundaryContrast)
                << "the boundary does not stand out from the window";
        }
    }
}

}  // namespace
}  // namespace e2e
