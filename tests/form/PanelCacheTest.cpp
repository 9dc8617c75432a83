// SPDX-License-Identifier: MIT
#include "FusionWithLayerMetrics.h"
#include "platform/controls/Edit.h"
#include "platform/look/Style.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A palette of its own on Fusion's window colour, under which the layer
// keeps Fusion's outline and so draws exactly as Fusion does.
QPalette Tinted()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Base, QColor(0xff, 0xfa, 0xf0));
    palette.setColor(QPalette::Text, QColor(0x20, 0x30, 0x60));
    return palette;
}

struct PanelCase {
    const char* name;
    QPalette palette;
};

void PrintTo(const PanelCase& row, std::ostream* out) { *out << row.name; }

// A window of fields at even and odd places, enabled, disabled and focused,
// with texts changed after the first paint, as a counter's are.
QImage Rendered(const QPalette& palette, QStyle* style)
{
    QWidget window;
    window.setStyle(style);
    window.setPalette(palette);
    window.resize(240, 120);
    std::vector<platform::TEdit*> edits;
    for (int i = 0; i < 6; ++i) {
        auto* edit = new platform::TEdit(&window);
        edit->setStyle(style);
        edit->setGeometry(8 + 75 * (i % 3) + i, 10 + 50 * (i / 3) + i, 57 + i % 2, 21);
        edit->SetText(QString::number(i));
        edits.push_back(edit);
    }
    edits[1]->SetEnabled(false);
    window.show();
    edits[2]->setFocus();
    (void)window.grab();
    for (platform::TEdit* edit : edits)
        edit->SetText(edit->text() + QStringLiteral("7"));
    return window.grab().toImage();
}

class PanelCacheTest : public ::testing::TestWithParam<PanelCase> {};

// Kept panels are copied where they would have been drawn: the window looks
// exactly as with panels drawn every time.
TEST_P(PanelCacheTest, KeptPanelsShowExactlyWhatDrawingThemWould)
{
    platform::LayerStyle layer;
    FusionWithLayerMetrics fusion;
    const QImage kept = Rendered(GetParam().palette, &layer);
    const QImage drawn = Rendered(GetParam().palette, &fusion);
    ASSERT_EQ(kept.size(), drawn.size());
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            ASSERT_EQ(kept.pixel(x, y), drawn.pixel(x, y)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Palettes, PanelCacheTest,
                         ::testing::Values(PanelCase{"Default", QApplication::palette()},
                                           PanelCase{"Tinted", Tinted()}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
