// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"
#include "PaintRecorder.h"

#include "platform/core/Random.h"

#include <QCoreApplication>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// What a click changes, the drawing area and the fields alike, is painted
// before the event loop runs again, so the screen shows it all at once.
using Pick = QWidget* (*)(TForm1&);

struct ClickCase {
    const char* name;
    // The buttons clicked first, to bring the window to where the measured
    // click can be made.
    std::vector<Pick> before;
    Pick button;
    std::vector<Pick> changedFields;
};

QWidget* Start(TForm1& f) { return f.Button1; }
QWidget* Transform(TForm1& f) { return f.Button3; }
QWidget* Enough(TForm1& f) { return f.Button2; }
QWidget* Clear(TForm1& f) { return f.Button4; }

void PrintTo(const ClickCase& row, std::ostream* out) { *out << row.name; }

class ClickRepaintTest : public MainWindowFixture, public ::testing::WithParamInterface<ClickCase> {};

constexpr std::uint32_t kOnTheAreaSeed = 1;

TEST_P(ClickRepaintTest, ChangesArePaintedInTheClicksOwnPass)
{
    const ClickCase& row = GetParam();
    // A walk whose markers stay on the drawing area: one wholly off it (a map
    // can take a point below the bottom row) changes no pixel, so the area
    // has nothing to paint.
    const platform::ProgramRandom seeded(kOnTheAreaSeed);
    for (const Pick earlier : row.before)
        click(earlier(form()));
    // Whatever the earlier clicks left is painted before recording begins.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();

    PaintRecorder area(form().Image1);
    std::vector<std::unique_ptr<PaintRecorder>> fields;
    for (const Pick field : row.changedFields)
        fields.push_back(std::make_unique<PaintRecorder>(field(form())));
    click(row.button(form()));
    const auto marker = markerPixels(FernState.pt_x, FernState.pt_y);
    ASSERT_TRUE(std::any_of(marker.begin(), marker.end(), [&](const auto& at) {
        return at.first >= 0 && at.second >= 0 && at.first < form().Image1->Width()
               && at.second < form().Image1->Height();
    })) << "the seed's walk left the drawing area";

    EXPECT_EQ(area.events(), 1) << "the drawing area's paints during the click";
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->events(), 1) << "paints of changed field " << i << " during the click";
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(area.events(), 1) << "the drawing area was painted again in a later pass";
    for (std::size_t i = 0; i < fields.size(); ++i)
        EXPECT_EQ(fields[i]->events(), 1) << "changed field " << i << " was painted again in a later pass";
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ClickRepaintTest,
    ::testing::Values(
        ClickCase{"Start", {}, Start, {[](TForm1& f) -> QWidget* { return f.x_beg; },
                                       [](TForm1& f) -> QWidget* { return f.y_beg; }}},
        ClickCase{"Transform", {Start}, Transform,
                  {[](TForm1& f) -> QWidget* { return f.x_prev; }, [](TForm1& f) -> QWidget* { return f.rnd_num; },
                   [](TForm1& f) -> QWidget* { return f.a11; }, [](TForm1& f) -> QWidget* { return f.x_cur; },
                   [](TForm1& f) -> QWidget* { return f.y_cur; }, [](TForm1& f) -> QWidget* { return f.iter_edit; }}},
        ClickCase{"Enough", {Start, Transform}, Enough, {}},
        ClickCase{"Clear", {Start}, Clear, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
