// SPDX-License-Identifier: MIT
#include "FusionWithLayerMetrics.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Image.h"
#include "platform/look/Contrast.h"
#include "platform/look/Style.h"

#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QStyleOptionButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>

namespace {

// A high-contrast palette as qt6ct's schemes set one: window, fields and
// buttons all `back`, every text `fore`.
QPalette HighContrast(const QColor& fore, const QColor& back)
{
    // This two-colour constructor takes a button colour and a window colour and derives the other
    // roles from them, so the roles below have to be set after it.
    QPalette palette(fore, back);
    // The shading roles from Light to Shadow get the background colour too, so an outline drawn in
    // one of them would vanish. Setting a role without naming a colour group sets it for the
    // active, inactive and disabled groups alike, which also covers the disabled button.
    for (const auto role : {QPalette::Base, QPalette::Window, QPalette::Button, QPalette::Light,
                            QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        palette.setColor(role, back);
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, fore);
    return palette;
}

// The drawing area test picks these entries by index, 0 to 2, so a new palette belongs at the end.
const struct {
    const char* name;
    QPalette palette;
} kHighContrastPalettes[] = {
    {"white on black", HighContrast(Qt::white, Qt::black)},
    {"yellow on black", HighContrast(Qt::yellow, Qt::black)},
    {"black on white", HighContrast(Qt::black, Qt::white)},
};

// A control at a size the window uses, and the rectangle its boundary is
// drawn along.
struct Control {
    const char* name;
    // Returns a new widget without a parent; the caller owns it.
    std::function<QWidget*()> make;
    // The whole widget by default. It is asked for after the style is set, since a rectangle may
    // depend on the widget's style.
    std::function<QRect(QWidget*)> boundary = [](QWidget* widget) { return widget->rect(); };
};

const Control kControls[] = {
    {"edit field", [] { auto* edit = new platform::TEdit; edit->resize(57, 21); return edit; }},
    {"button", [] {
         auto* button = new platform::TButton;
         button->SetCaption(QStringLiteral("Пуск"));
         button->resize(161, 33);
         return button;
     }},
    {"disabled button", [] {
         auto* button = new platform::TButton;
         button->SetCaption(QStringLiteral("Преобразовать"));
         button->SetEnabled(false);
         button->resize(145, 49);
         return button;
     }},
    {"check box", [] {
         auto* box = new platform::TCheckBox;
         box->resize(17, 17);  // the square alone
         return box;
     },
     [](QWidget* box) {
         // The indicator's place comes from the style the box has at that moment, so the rectangle
         // follows whichever style is being rendered.
         QStyleOptionButton option;
         option.initFrom(box);
         return box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
     }},
};

// The boundary is in widget coordinates and is used directly as pixel positions in the image, so
// the two agree at a device pixel ratio of 1.
struct Rendered {
    QImage image;
    QRect boundary;
};

// Makes a new control for each call, so one rendering leaves nothing behind for the next. The
// widget does not take ownership of the style, which must outlive the call.
Rendered Render(const Control& control, const QPalette& palette, QStyle* style)
{
    std::unique_ptr<QWidget> widget(control.make());
    widget->setStyle(style);
    widget->setPalette(palette);
    // Braced initialisers run from left to right: the widget is grabbed first, then asked for its
    // boundary, and both happen before it is destroyed. Grabbing paints it without showing it.
    return {widget->grab().toImage(), control.boundary(widget.get())};
}

// Where a side of `boundary` shows too little contrast with `background`:
// at a quarter, half and three quarters along each side, the stronger of
// the two outermost pixels across it must reach 3:1.
std::string FaintBoundary(const QImage& image, const QRect& boundary, const QColor& background)
{
    std::ostringstream faults;
    // The second pixel counts as well because a style may draw its line one pixel inside the edge;
    // a good contrast in either is enough.
    const auto strongest = [&](QPoint at, QPoint inward) {
        return std::max(platform::ContrastRatio(image.pixelColor(at), background),
                        platform::ContrastRatio(image.pixelColor(at + inward), background));
    };
    for (const double along : {0.25, 0.5, 0.75}) {
        // For the edit field, 57 by 21, this gives x = 14, 28, 42 and y = 5, 10, 15, well away
        // from the corners, where rounding may thin the line.
        const int x = boundary.left() + static_cast<int>(boundary.width() * along);
        const int y = boundary.top() + static_cast<int>(boundary.height() * along);
        // QRect's bottom and right are the last row and column inside it, 20 and 56 for the edit
        // field, so the points stay on the image. Each inward step leads towards the middle.
        const struct {
            const char* side;
            QPoint at;
            QPoint inward;
        } points[] = {
            {"top", {x, boundary.top()}, {0, 1}},
            {"bottom", {x, boundary.bottom()}, {0, -1}},
            {"left", {boundary.left(), y}, {1, 0}},
            {"right", {boundary.right(), y}, {-1, 0}},
        };
        for (const auto& point : points) {
            const double ratio = strongest(point.at, point.inward);
            // A ratio equal to the limit passes. The colour reported is the outermost pixel's,
            // even where the ratio came from the one inside it.
            if (ratio < platform::kLeastBoundaryContrast)
                faults << point.side << " at (" << point.at.x() << ", " << point.at.y() << "): "
                       << ratio << ":1, " << image.pixelColor(point.at).name().toStdString() << "; ";
        }
    }
    // Empty when all twelve points pass.
    return faults.str();
}

TEST(ContrastTest, ContrastRatios)
{
    // Black and white give (1 + 0.05) / (0 + 0.05) = 21. The first two rows swap the colours, so
    // the ratio must not depend on their order.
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

// Fusion alone outlines at 1:1 on black and about 2:1 on white.
TEST(ContrastTest, UnderHighContrastPalettesEveryControlsBoundaryReachesThreeToOne)
{
    platform::LayerStyle style;
    for (const auto& palette : kHighContrastPalettes) {
        for (const Control& control : kControls) {
            SCOPED_TRACE(std::string(palette.name) + ", " + control.name);
            const Rendered rendered = Render(control, palette.palette, &style);
            // Comparing with an empty string makes a failure print each faint point, not just the
            // first.
            EXPECT_EQ(FaintBoundary(rendered.image, rendered.boundary,
                                    palette.palette.color(QPalette::Window)),
                      "");
        }
    }
}

TEST(ContrastTest, UnderTheDefaultPaletteTheLookIsFusionsOwn)
{
    platform::LayerStyle style;
    FusionWithLayerMetrics fusion;
    const QPalette palette = QApplication::palette();
    // Stops here if the palettes differ, since the pictures below are compared under the palette
    // for which the two styles should agree.
    ASSERT_EQ(palette, fusion.standardPalette()) << "the tests' default palette is not Fusion's";
    for (const Control& control : kControls) {
        SCOPED_TRACE(control.name);
        // Compares whole pictures, so a single differing pixel fails.
        EXPECT_TRUE(Render(control, palette, &style).image == Render(control, palette, &fusion).image);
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
        {"white on black", kHighContrastPalettes[0].palette, true},
        {"yellow on black", kHighContrastPalettes[1].palette, true},
        {"black on white", kHighContrastPalettes[2].palette, false},
    };
    const QRect area(10, 10, 20, 20);
    // The area covers pixels 10 to 29 both ways, so 9 and 30 are the first ones outside it: one
    // point on each side, then two opposite corners.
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
        // The window is grabbed, not the image, because the ring lies outside the image's own
        // rectangle.
        const QImage shot = window.grab().toImage();
        const QColor background = c.palette.color(QPalette::Window);
        for (const QPoint& at : ring) {
            SCOPED_TRACE(testing::Message() << "(" << at.x() << ", " << at.y() << ")");
            // With an edge, the ring must stand out from the window; without one, it must be
            // exactly the window's colour.
            if (c.edged)
                EXPECT_GE(platform::ContrastRatio(shot.pixelColor(at), background), 3.0);
            else
                EXPECT_EQ(shot.pixelColor(at), background);
        }
        // The first and last pixels inside the area, (10, 10) and (29, 29), must keep the black
        // fill, so the edge may not take any of the picture.
        EXPECT_EQ(shot.pixelColor(area.topLeft()), QColor(Qt::black)) << "the edge covers the area";
        EXPECT_EQ(shot.pixelColor(area.bottomRight()), QColor(Qt::black)) << "the edge covers the area";
    }
}

}  // namespace
