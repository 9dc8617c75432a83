// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <set>

namespace {

using namespace std::chrono_literals;

constexpr auto kPressTimeout = 10s;

// Presses a button as a screen reader does, through its accessible action.
void PressThroughAction(QWidget* button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

using ScreenReaderTest = MainWindowFixture;

// With the error box open, a screen reader presses Auto, Enough and Start of
// the window behind it; the press of the box's own OK closes it once the
// others are done. No press reaches a handler, and no second box opens.
TEST_F(ScreenReaderTest, APressOnAWindowThatABoxBlocksDoesNothing)
{
    TForm1& f = form();
    f.iter_edit->setText(QStringLiteral("oops"));
    const QString pointBefore = f.x_beg->Text();
    QPushButton* const behind[] = {f.autobutton, f.Button2, f.Button1};

    std::set<QWidget*> boxes;
    bool pressed = false;
    bool timedOut = false;
    QElapsedTimer sincePresses;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        boxes.insert(box);
        if (!pressed) {
            pressed = true;
            for (QPushButton* button : behind)
                PressThroughAction(button);
            sincePresses.start();
            return;
        }
        // A press is animated: the button comes up again as it clicks.
        const bool allUp = std::none_of(std::begin(behind), std::end(behind),
                                        [](QPushButton* button) { return button->isDown(); });
        timedOut = sincePresses.elapsed() > std::chrono::milliseconds(kPressTimeout).count();
        if (allUp || timedOut)
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
    poll.start();
    click(f.autobutton);
    poll.stop();

    ASSERT_TRUE(pressed) << "the error box never opened";
    EXPECT_FALSE(timedOut) << "timed out waiting for the pressed buttons to come up";
    EXPECT_EQ(boxes.size(), 1u) << "a press behind the box opened another";
    EXPECT_EQ(state(), ButtonState::Idle);
    EXPECT_EQ(f.x_beg->Text(), pointBefore) << "Start ran behind the box";
    int green = 0;
    for (const auto& [column, row] : markerPixels(0, 0))
        green += pixel(column, row) == platform::clGreen;
    EXPECT_EQ(green, 0) << "Enough painted its marker behind the box";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Unblocked, the same press goes through.
    PressThroughAction(f.Button1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return state() == ButtonState::Manual; }, int(std::chrono::milliseconds(kPressTimeout).count())))
        << "timed out waiting for Start's press to start a walk";
}

}  // namespace
