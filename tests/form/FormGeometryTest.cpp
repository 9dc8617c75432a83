// SPDX-License-Identifier: MIT
#include "platform/controls/Form.h"

#include <QEvent>
#include <QObject>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<platform::TForm> ShownForm(int width, int height, QRect child)
{
    auto form = std::make_unique<platform::TForm>();
    if (width > 0)
        form->SetWidth(width);
    if (height > 0)
        form->SetHeight(height);
    auto* control = new QWidget(form.get());
    control->setObjectName(QStringLiteral("control"));
    control->setGeometry(child);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    return form;
}

// The screen has room for every case: a layout larger than the client area
// the outer size leaves makes the window larger by the difference instead of
// scrolling.
TEST(FormGeometryTest, TheClientAreaTakesTheOuterSizeUnlessThatWouldHideAPartOfTheLayout)
{
    struct Case {
        const char* name;
        int width;
        int height;
    };
    // The control at (10, 20), 240 x 100, needs a client area of 250 x 120.
    const QRect control(10, 20, 240, 100);
    const QSize layout(250, 120);
    const Case cases[] = {
        {"room for the control", 400, 300},
        {"narrower than the control", 100, 300},
        {"lower than the control", 400, 50},
        {"smaller both ways", 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto form = ShownForm(c.width, c.height, control);
        // The offscreen platform gives its windows a thin frame of its own.
        const QSize frame = form->frameGeometry().size() - form->size();
        EXPECT_EQ(form->size(), (QSize(c.width, c.height) - frame).expandedTo(layout));
        EXPECT_EQ(QSize(form->Width(), form->Height()), QSize(c.width, c.height));
        const auto* child = form->findChild<QWidget*>(QStringLiteral("control"));
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->geometry(), control);
        EXPECT_EQ(child->parentWidget(), form.get()) << "the layout scrolls";
    }
}

// Whether a window has received an event of one type since the last reset.
class EventSeen : public QObject {
public:
    EventSeen(QWidget* window, QEvent::Type type) : type_(type) { window->installEventFilter(this); }

    bool Seen() const { return seen_; }
    void Reset() { seen_ = false; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen_ = seen_ || event->type() == type_;
        return false;
    }

private:
    QEvent::Type type_;
    bool seen_ = false;
};

TEST(FormGeometryTest, AWindowResizedByTheUserKeepsItsNewSize)
{
    const QSize resized(600, 500);
    const auto form = ShownForm(400, 300, {10, 20, 240, 100});
    EventSeen resize(form.get(), QEvent::Resize);
    EventSeen move(form.get(), QEvent::Move);
    form->resize(resized);
    ASSERT_TRUE(QTest::qWaitFor([&] { return resize.Seen() && form->size() == resized; }))
        << "waited for the window to take the size 600 x 500";
    // A move makes the window's keeper look at its size again.
    resize.Reset();
    form->move(form->pos() + QPoint(40, 40));
    ASSERT_TRUE(QTest::qWaitFor([&] { return move.Seen(); })) << "waited for the window to move";
    // A resize the keeper asked for in answer would arrive after the move.
    QTest::qWait(0);
    EXPECT_FALSE(resize.Seen()) << "the window was resized again after it moved";
    EXPECT_EQ(form->size(), resized);
}

// Whoever makes the window smaller than its layout, a window manager that
// fits it to the screen or the user, the layout scrolls: every control keeps
// its place on a page that can be brought into view.
TEST(FormGeometryTest, AWindowResizedSmallerThanItsLayoutScrolls)
{
    const QRect control(10, 20, 240, 100);
    const auto form = ShownForm(400, 300, control);
    auto* child = form->findChild<QWidget*>(QStringLiteral("control"));
    ASSERT_NE(child, nullptr);
    ASSERT_EQ(child->parentWidget(), form.get());
    form->resize(200, 300);
    ASSERT_TRUE(QTest::qWaitFor([&] { return form->size() == QSize(200, 300); }))
        << "waited for the window to take the size 200 x 300";
    EXPECT_NE(child->parentWidget(), form.get()) << "the layout does not scroll";
    EXPECT_EQ(child->geometry(), control);
    EXPECT_EQ(form->size(), QSize(200, 300)) << "the keeper undid the resize";
}

TEST(FormGeometryTest, ALayoutWithoutAnOuterSizeLeavesTheWindowAlone)
{
    auto form = std::make_unique<platform::TForm>();
    form->resize(321, 123);
    form->SetWidth(500);  // a height never comes
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    EXPECT_EQ(form->size(), QSize(321, 123));
}

}  // namespace
