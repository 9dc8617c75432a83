// SPDX-License-Identifier: MIT
// Run on a 640 x 480 screen, smaller than the designed window.
#include "MainWindowFixture.h"

#include "platform/controls/Form.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>

#include <string>
#include <vector>

namespace {

// Checks that a form too large for the screen stays on it and remains usable, its controls
// standing on a page that scrolls. Geometry is judged in two systems: a control's place on its
// page, which must stay as designed, and its place in the window, which scrolling changes. The
// keyboard tests move the focus with real key presses and then look at where the focused control
// shows. The first check confirms the screen size on which the fixture's tests rely.
QRect Available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Where `control` shows inside its window now, in the window's client coordinates.
QRect InWindow(const QWidget* control)
{
    // Mapping through the parents takes in the page's scroll position, which the control's own
    // geometry() leaves out.
    return {control->mapTo(control->window(), QPoint(0, 0)), control->size()};
}

class SmallScreenTest : public MainWindowFixture {
protected:
    // Presses Tab (or Shift+Tab) `count` times on whatever has the focus.
    void tab(int count, bool backwards = false)
    {
        for (int i = 0; i < count; ++i) {
            // Asked anew each time, since the press before has moved the focus.
            QWidget* focus = QApplication::focusWidget();
            // A failure here leaves this helper but not the test that called it, which goes on to
            // its own checks.
            ASSERT_NE(focus, nullptr) << "nothing has the focus";
            QTest::keyClick(focus, backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                            backwards ? Qt::ShiftModifier : Qt::NoModifier);
        }
    }
};

TEST(SmallScreenCheck, TheScreenIsSmallerThanTheDesignedWindow)
{
    ASSERT_EQ(Available().size(), QSize(640, 480)) << "the test's screen configuration was not read";
}

TEST_F(SmallScreenTest, TheWindowStaysOnTheScreenAndTheControlsKeepTheirDesignedGeometry)
{
    EXPECT_TRUE(Available().contains(form().frameGeometry()))
        << "frame at (" << form().frameGeometry().x() << ", " << form().frameGeometry().y() << "), "
        << form().frameGeometry().width() << " x " << form().frameGeometry().height();
    // Positions are relative to the page. Start ends at x = 697 and Auto at y = 537, both beyond a
    // 640 x 480 screen.
    const struct {
        const char* name;
        const QWidget* control;
        QRect designed;
    } controls[] = {
        {"drawing area", form().Image1, {8, 8, 500, 500}},
        {"Start", form().Button1, {536, 8, 161, 33}},
        {"Auto", form().autobutton, {536, 520, 153, 17}},
        {"Clear", form().Button4, {216, 512, 289, 33}},
        {"timer field", form().Edit2, {64, 520, 145, 21}},
        {"show start points", form().show_beg, {536, 498, 169, 17}},
    };
    const QWidget* page = form().Image1->parentWidget();
    EXPECT_NE(page, &form()) << "the controls should stand on a page that scrolls";
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.control->parentWidget(), page);
        EXPECT_EQ(c.control->geometry(), c.designed);
        // Qt counts a widget as visible even when it is scrolled out of sight, so this shows it
        // was not hidden, not that it can be seen.
        EXPECT_TRUE(c.control->isVisible());
    }
    // Large enough for the controls above: the start points box ends at x = 705 and Clear at y =
    // 545.
    EXPECT_EQ(page->size(), QSize(713, 545));
    // The last pixel of the 500 x 500 raster, which must exist although the window cannot show the
    // whole page at once.
    EXPECT_EQ(form().Image1->Canvas().Pixel(499, 499), platform::TColor(0)) << "the raster is black";
}

TEST_F(SmallScreenTest, TheFocusOrderIsTheDesignedOne)
{
    const TForm1& f = form();
    // Transform is disabled at load and skipped.
    const std::vector<const QWidget*> order = {
        f.Button1, f.x_beg, f.y_beg, f.rnd_num, f.a11,       f.a21,    f.a12,   f.a22,
        f.b1,      f.b2,    f.x_prev, f.y_prev, f.x_cur,     f.y_cur,  f.Button2, f.iter_edit,
        f.autobutton, f.Button4, f.Edit1, f.show_beg, f.Edit2, f.Button1};
    // The first turn expects the focus on Start before any key is pressed; the last, after 21
    // presses, expects it there again, so the order must close into a ring.
    for (std::size_t i = 0; i < order.size(); ++i) {
        SCOPED_TRACE("Tab press " + std::to_string(i));
        const QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, order[i]) << (focus ? focus->metaObject()->className() : "nothing");
        tab(1);
    }
}

TEST_F(SmallScreenTest, AControlReachedByTheKeyboardIsScrolledIntoViewAndTakesAClickThere)
{
    TForm1& f = form();
    const struct {
        const char* name;
        QWidget* control;
        // Counted back along the order tested above: timer field 1, show start points 2, Edit1 3,
        // Clear 4, Auto 5.
        int backtabs;  // from Start
    } cases[] = {
        {"timer field", f.Edit2, 1},
        {"Clear", f.Button4, 4},
        {"Auto", f.autobutton, 5},
        {"Start again", f.Button1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same control, so its count does not depend on the case before.
        // For the last case this is itself the step that must scroll Start back into view.
        f.Button1->setFocus(Qt::TabFocusReason);
        tab(c.backtabs, true);
        ASSERT_EQ(QApplication::focusWidget(), c.control);
        const QRect shown = InWindow(c.control);
        EXPECT_TRUE(f.rect().contains(shown))
            << "at (" << shown.x() << ", " << shown.y() << ") in a window of " << f.width() << " x "
            << f.height();
        // Looks up the widget at that point of the window, so a control covered by another fails
        // even though its rectangle fits.
        EXPECT_EQ(f.childAt(shown.center()), c.control) << "something else is on top of it";
    }

    // Auto, clicked where it now shows, starts automatic mode.
    f.Edit2->setText(QStringLiteral("0"));  // never ticks
    f.Button1->setFocus(Qt::TabFocusReason);
    tab(5, true);
    // Taken after the focus has moved, because scrolling changes where the button shows.
    const QPoint centre = InWindow(f.autobutton).center();
    // Sent to the window, not to the button, so Qt has to find the button under the point as it
    // does for a real click.
    QTest::mouseClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
    EXPECT_EQ(state(), ButtonState::Auto);
}

TEST(SmallScreenFormTest, OnlyALayoutThatDoesNotFitTheScreenScrolls)
{
    const struct {
        const char* name;
        QRect child;
        bool scrolls;
    } cases[] = {
        {"fits", {10, 10, 300, 200}, false},
        {"too wide", {10, 10, 900, 200}, true},
        {"too high", {10, 10, 300, 700}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TForm form;
        // QRect::right() is x + width - 1, so the first child ends at 309 and its form is 329
        // wide. The second form comes to 929 wide and the third to 749 high, past the 640 x 480
        // screen.
        form.SetWidth(c.child.right() + 20);
        form.SetHeight(c.child.bottom() + 40);
        auto* child = new QWidget(&form);
        child->setGeometry(c.child);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // A changed parent shows that the form moved the child onto a scrolling page; without one
        // the child stays directly on the form.
        EXPECT_EQ(child->parentWidget() != &form, c.scrolls);
        EXPECT_EQ(child->geometry(), c.child);
        EXPECT_TRUE(Available().contains(form.frameGeometry()));
        if (!c.scrolls) {
            // Checked just for the form that fits, since the others cannot keep the size they
            // asked for and stay on the screen.
            EXPECT_EQ(form.frameGeometry().size(), QSize(form.Width(), form.Height()));
        }
    }
}

}  // namespace
