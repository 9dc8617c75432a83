// SPDX-License-Identifier: MIT
#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "Layout.h"
#include "ScreenReader.h"
#include "ScreenReaderEvents.h"

#include <gtest/gtest.h>

#include <QRect>
#include <QSize>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr const char* kFocused = "object:state-changed:focused";
constexpr const char* kFrame = "frame";
constexpr const char* kWindowTitle = "Zorvi1";
// Room for the window at twice its size.
constexpr QSize kScreen(1920, 1200);

struct Scale {
    const char* value;
    double factor;
};

void PrintTo(const Scale& scale, std::ostream* out)
{
    *out << "QT_SCALE_FACTOR=" << scale.value;
}

// The controls a screen reader finds by role and name, where the layout
// places them.
const struct {
    const char* role;
    const char* name;
    QRect layout;
} kControls[] = {
    {kPushButton, kStart, kStartButton},
    {kPushButton, kTransform, kTransformButton},  // disabled at load
    {kPushButton, kEnough, kEnoughButton},
    {kPushButton, kAuto, kAutoButton},
    {kPushButton, kClear, kClearButton},
    {kText, kTimer, kTimerEdit},
    {kText, kIterations, kIterEdit},
    {kText, kPoints, kPointCountEdit},
    {"check box", kShowStartPointsCaption, {536, 498, 169, 17}},
};

std::string Show(const QRect& rect)
{
    std::ostringstream out;
    out << "(" << rect.x() << ", " << rect.y() << ", " << rect.width() << ", " << rect.height() << ")";
    return out.str();
}

// The program as a screen reader sees it at a scale: where it is told the
// controls stand, what it finds at a point, what it reads as the focus moves.
class ScreenReaderScaleE2ETest : public ::testing::TestWithParam<Scale> {
protected:
    void SetUp() override
    {
        Environment environment = kUserLocale;
        environment["QT_SCALE_FACTOR"] = GetParam().value;
        app_ = std::make_unique<AccessibleApp>(environment, kScreen);
    }

    void TearDown() override
    {
        if (app_)
            app_->finish();
        app_.reset();
    }

    const ScreenReader& reader() const { return app_->reader(); }

    // Where the screen shows a layout rectangle: both edges scaled and
    // rounded, from the client area's corner as the X server has it.
    QRect onScreen(const QRect& layout) const
    {
        const double factor = GetParam().factor;
        const auto at = [&](int coordinate) { return static_cast<int>(std::lround(coordinate * factor)); };
        const QPoint corner = app_->app().clientRect().topLeft();
        return QRect(QPoint(corner.x() + at(layout.left()), corner.y() + at(layout.top())),
                     QPoint(corner.x() + at(layout.left() + layout.width()) - 1,
                            corner.y() + at(layout.top() + layout.height()) - 1));
    }

    // At a fractional scale Qt rounds the window's corner once more than the
    // screen's pixels: a pixel either way.
    int tolerance() const { return GetParam().factor == std::floor(GetParam().factor) ? 0 : 1; }

    std::unique_ptr<AccessibleApp> app_;
};

bool Near(const QRect& a, const QRect& b, int tolerance)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

// A magnifier that follows the focus, Orca's mouse review and switch access
// go where the extents say.
TEST_P(ScreenReaderScaleE2ETest, ExtentsAreWhereTheScreenShowsEachControl)
{
    const AccessibleTree tree = reader().tree();
    for (const auto& control : kControls) {
        SCOPED_TRACE(control.name);
        const Accessible* found = tree.find(control.role, control.name);
        ASSERT_NE(found, nullptr);
        ASSERT_TRUE(found->extents) << "no extents";
        const QRect expected = onScreen(control.layout);
        EXPECT_TRUE(Near(*found->extents, expected, tolerance()))
            << "told " << Show(*found->extents) << ", shown at " << Show(expected);
    }
    const Accessible* window = tree.find(kFrame, kWindowTitle);
    ASSERT_TRUE(window && window->extents);
    EXPECT_TRUE(Near(*window->extents, app_->app().clientRect(), tolerance()))
        << "told " << Show(*window->extents) << ", client area " << Show(app_->app().clientRect());
}

// At a control's centre, and between controls inside a bevel, a screen
// reader finds what a click there reaches: the control, or the window.
TEST_P(ScreenReaderScaleE2ETest, TheObjectAtAPointIsWhatAClickThereReaches)
{
    for (const auto& control : kControls) {
        SCOPED_TRACE(control.name);
        const auto [role, name] = reader().hit(onScreen(control.layout).center());
        EXPECT_EQ(role, control.role);
        EXPECT_EQ(name, control.name);
    }
    // Inside the manual-stepping panel's bevel, right of "Предыдущая точка".
    const auto [role, name] = reader().hit(onScreen({700, 100, 1, 1}).topLeft());
    EXPECT_EQ(role, kFrame);
    EXPECT_EQ(name, kWindowTitle);
}

// Tab selects a field's whole text. As each field takes the focus, the
// reader reads the text, the whole of it selected, and one attribute run
// over all of it: a run of no characters made Orca 43 speak the selection
// one character short ("10" as "1").
TEST_P(ScreenReaderScaleE2ETest, AFieldTakingTheFocusIsReadWithItsWholeTextSelected)
{
    const ScreenReaderEvents events(reader().environment(), {kFocused});
    app_->app().activate();
    reader().waitForTree("the focus on Start", [](const AccessibleTree& tree) {
        const Accessible* start = tree.find(kPushButton, kStart);
        return start != nullptr && start->has("focused");
    });
    // Backwards from Start: Таймер ("10"), the check box, the count of
    // points (empty), Очистить, Авто, Кол-во итераций ("15").
    const struct {
        const char* field;
        const char* text;
    } fields[] = {{kTimer, "10"}, {kPoints, ""}, {kIterations, "15"}};
    const int backTabs = 6;
    const std::size_t from = events.received().size();
    for (int i = 0; i < backTabs; ++i)
        app_->app().pressKeys({"shift+Tab"});
    events.waitFor("the focus on Кол-во итераций", from, [](const AccessibleEvent& event) {
        return event.type == kFocused && event.detail1 == 1 && event.name == kIterations;
    });
    const std::vector<AccessibleEvent> received = events.received();
    for (const auto& field : fields) {
        SCOPED_TRACE(field.field);
        const AccessibleEvent* focused = nullptr;
        for (std::size_t i = from; i < received.size(); ++i)
            if (received[i].type == kFocused && received[i].detail1 == 1 && received[i].name == field.field)
                focused = &received[i];
        ASSERT_NE(focused, nullptr) << "the field never took the focus";
        ASSERT_TRUE(focused->text) << "no text read";
        const std::string& text = *focused->text;
        const int length = static_cast<int>(text.size());
        EXPECT_EQ(text, field.text);
        EXPECT_EQ(focused->run, std::make_pair(0, length)) << "the attribute run at 0";
        if (length > 0) {
            EXPECT_EQ(focused->selection, std::make_pair(0, length)) << "the selection";
            EXPECT_EQ(focused->caret, length);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Scales, ScreenReaderScaleE2ETest,
                         ::testing::Values(Scale{"1", 1.0}, Scale{"1.5", 1.5}, Scale{"2", 2.0}),
                         [](const auto& info) {
                             std::string name = "x";
                             for (const char* c = info.param.value; *c; ++c)
                                 name += *c == '.' ? '_' : *c;
                             return name;
                         });

}  // namespace
}  // namespace e2e
