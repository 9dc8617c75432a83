// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include "fern/FernMap.h"
#include "platform/access/Announcer.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>
#include <chrono>
#include <set>
#include <vector>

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

namespace {

// What a screen reader is told to present: the notifications shown, each as
// it shows, with the name screen readers read. (Qt's accessibility events are
// not raised without a platform bridge, which the offscreen platform lacks.)
class Announcements : public QObject {
public:
    Announcements() { qApp->installEventFilter(this); }
    ~Announcements() override { qApp->removeEventFilter(this); }

    // Those made so far, once the handlers that asked for them have returned.
    std::vector<QString> made()
    {
        QCoreApplication::processEvents();
        return seen_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(watched);
            if (accessible != nullptr && accessible->role() == QAccessible::Notification)
                seen_.push_back(accessible->text(QAccessible::Name));
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QString> seen_;
};

bool Says(const QString& announcement, const QString& shown)
{
    return !shown.isEmpty() && announcement.contains(shown);
}

// The number of the map whose coefficient texts the panel shows.
int MapShown(const TForm1& f)
{
    const TEdit* const fields[] = {f.a11, f.a12, f.a21, f.a22, f.b1, f.b2};
    for (int map = 1; map <= kMapCount; ++map) {
        const FernMap& candidate = GetFernMap(map);
        bool same = true;
        for (std::size_t i = 0; i < std::size(fields); ++i)
            same = same && fields[i]->Text() == QString::fromLatin1(candidate.texts[i]);
        if (same)
            return map;
    }
    return 0;
}

// A walk driven by the keyboard: after each step one announcement says what
// the panel now shows, the focus stays where the step put it, and the window
// looks as it did before the announcement was made.
TEST_F(ScreenReaderTest, EachStepOfAWalkIsAnnouncedWithWhatThePanelShows)
{
    TForm1& f = form();
    Announcements announcements;
    enum class Step { Start, Transform, Enough };
    const struct {
        const char* name;
        Step step;
        TButton* TForm1::*button;
        TButton* TForm1::*focusAfter;
    } steps[] = {
        {"Start", Step::Start, &TForm1::Button1, &TForm1::Button3},
        {"Transform", Step::Transform, &TForm1::Button3, &TForm1::Button3},
        {"Transform again", Step::Transform, &TForm1::Button3, &TForm1::Button3},
        {"Enough", Step::Enough, &TForm1::Button2, &TForm1::Button2},
    };
    std::size_t count = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        (f.*step.button)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.*step.button, Qt::Key_Space);
        const QImage beforeAnnouncement = f.grab().toImage();
        const std::vector<QString> made = announcements.made();
        ASSERT_EQ(made.size(), ++count) << "one announcement a step";
        const QString& said = made.back();
        SCOPED_TRACE(said.toStdString());
        EXPECT_EQ(QApplication::focusWidget(), f.*step.focusAfter);
        EXPECT_EQ(f.grab().toImage(), beforeAnnouncement) << "the announcement changed the window's looks";
        switch (step.step) {
        case Step::Start:
            EXPECT_TRUE(Says(said, f.x_beg->Text()) && Says(said, f.y_beg->Text())) << "the start point";
            break;
        case Step::Transform:
            EXPECT_TRUE(Says(said, f.rnd_num->Text())) << "the random number";
            EXPECT_TRUE(Says(said, QStringLiteral("преобразование %1,").arg(MapShown(f)))) << "the map";
            EXPECT_TRUE(Says(said, f.x_cur->Text()) && Says(said, f.y_cur->Text())) << "the resulting point";
            break;
        case Step::Enough:
            EXPECT_TRUE(Says(said, f.x_cur->Text()) && Says(said, f.y_cur->Text())) << "the point marked green";
            break;
        }
    }
}

// In automatic mode, marks come many a second; their count is announced as
// the first one comes, then at most once an interval.
TEST_F(ScreenReaderTest, AutomaticModeAnnouncesTheCountOfMarksNowAndThen)
{
    TForm1& f = form();
    Announcements announcements;
    const int marks = 40;
    f.iter_edit->setText(QStringLiteral("2"));
    f.Edit2->setText(QStringLiteral("1"));
    QElapsedTimer running;
    running.start();
    click(f.autobutton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return FernState.point_count >= marks; }, 60000))
        << "timed out waiting for " << marks << " marks";
    click(f.Button2);
    const qint64 elapsed = running.elapsed();

    std::vector<QString> counts;
    for (const QString& said : announcements.made()) {
        if (said.startsWith(QStringLiteral("Отметок: ")))
            counts.push_back(said);
    }
    ASSERT_FALSE(counts.empty()) << "no count of marks was announced";
    EXPECT_EQ(counts.front(), QStringLiteral("Отметок: 1"));
    EXPECT_LE(qint64(counts.size()), 1 + elapsed / platform::kProgressIntervalMs)
        << counts.size() << " counts announced in " << elapsed << " ms";
}

}  // namespace
