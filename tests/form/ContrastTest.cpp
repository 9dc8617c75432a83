// SPDX-License-Identifier: MIT
#include "FusionWithLayerMetrics.h"
#include "platform/controls/CheckBox.h"
#include "platform/look/Contrast.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Image.h"
#include "platform/look/Style.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyleFactory>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A black window with white text, as a high-contrast desktop sets it.
QPalette HighContrast()
{
    QPalette palette(Qt::white, Qt::black);
    for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::Light,
                            QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        palette.setColor(role, Qt::black);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, Qt::white);
    return palette;
}

struct Control {
    const char* name;
    std::function<QWidget*()> make;
};

const Control kControls[] = {
    {"edit field", [] { auto* edit = new platform::TEdit; edit->resize(57, 21); return edit; }},
    {"check box", [] {
         auto* box = new platform::TCheckBox;
         box->resize(17, 17);  // the square alone
         return box;
     }},
};

QImage Rendered(const Control& control, const QPalette& palette, QStyle* style)
{
    std::unique_ptr<QWidget> widget(control.make());
    widget->setStyle(style);
    widget->setPalette(palette);
    return widget->grab().toImage();
}

// The greatest contrast with `background` of any pixel in `image`.
double GreatestContrast(const QImage& image, const QColor& background)
{
    double greatest = 1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            greatest = std::max(greatest, platform::ContrastRatio(image.pixelColor(x, y), background));
    return greatest;
}

TEST(ContrastTest, ContrastRatios)
{
    const struct {
        const char* name;
        QColor a;
        QColor b;
        double ratio;
    } cases[] = {
        {"black on white", Qt::black, Qt::white, 21},
        {"white on black", Qt::white, Qt::black, 21},
        {"equal greys", QColor(128, 128, 128), QColor(128, 128, 128), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(platform::ContrastRatio(c.a, c.b), c.ratio, 1e-9);
    }
}

TEST(ContrastTest, UnderAHighContrastPaletteFieldsAndCheckBoxesStayOutlined)
{
    platform::LayerStyle style;
    for (const Control& control : kControls) {
        SCOPED_TRACE(control.name);
        const QImage image = Rendered(control, HighContrast(), &style);
        // Fusion's own outline would be black, like the window and the field.
        EXPECT_GE(GreatestContrast(image, Qt::black), 3.0) << "nothing shows against the black window";
    }
}

TEST(ContrastTest, UnderTheDefaultPaletteTheLookIsFusionsOwn)
{
    platform::LayerStyle style;
    FusionWithLayerMetrics fusion;
    for (const Control& control : kControls) {
        SCOPED_TRACE(control.name);
        const QPalette palette = QApplication::palette();
        EXPECT_TRUE(Rendered(control, palette, &style) == Rendered(control, palette, &fusion));
    }
}

TEST(ContrastTest, ABlackDrawingAreaGetsAnEdgeOnlyWhereItWouldMergeWithTheWindow)
{
    const struct {
        const char* name;
        QPalette palette;
        bool edged;
    } cases[] = {
        {"default palette", QApplication::palette(), false},
        {"high contrast", HighContrast(), true},
    };
    const QRect area(10, 10, 20, 20);
    const QPoint ring[] = {{9, 15}, {30, 15}, {15, 9}, {15, 30}, {9, 9}, {30, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        window.setPalette(c.palette);
        window.setAutoFillBackground(true);
        window.resize(40, 40);
        auto* image = new platform::TImage(&window);
        image->setGeometry(area);
        image->Canvas().SetBrushColor(platform::clBlack);
        image->Canvas().FillRect({0, 0, area.width(), area.height()});
        const QImage shot = window.grab().toImage();
        const QColor background = c.palette.color(QPalette::Window);
        for (const QPoint& at : ring) {
            SCOPED_TRACE(testing::Message() << "(" << at.x() << ", " << at.y() << ")");
            if (c.edged)
                EXPECT_GE(platform::ContrastRatio(shot.pixelColor(at), background), 3.0);
            else
                EXPECT_EQ(shot.pixelColor(at), background);
        }
        EXPECT_EQ(shot.pixelColor(area.topLeft()), QColor(Qt::black)) << "the edge covers the area";
        EXPECT_EQ(shot.pixelColor(area.bottomRight()), QColor(Qt::black)) << "the edge covers the area";
    }
}

}  // namespace
