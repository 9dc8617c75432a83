// SPDX-License-Identifier: MIT
#include "platform/controls/Bevel.h"
#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Label.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A multiple of ten, so that repeating ten digits gives exactly this length. It is far above the
// 32767 characters a QLineEdit accepts by default.
constexpr int kLongTextLength = 100000;

// A shown, active window to hold the control under test.
class ControlsTest : public ::testing::Test {
protected:
    // Leaves the window hidden; a test that needs focus or real window events calls show() itself.
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(400, 300);
    }

    // A failed ASSERT returns from this helper only, so the calling test goes on after it.
    void show()
    {
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Makes a button owned by the window and restarts the click count at `clicksSeen`, so a test
    // can call it repeatedly. Its handler also checks that the button passes itself as the sender.
    platform::TButton* button(int clicksSeen = 0)
    {
        auto* b = new platform::TButton(window_.get());
        b->SetBounds(40, 40, 120, 30);
        b->SetCaption("Go");
        clicks_ = clicksSeen;
        b->OnClick = [this, b](QObject* sender) {
            EXPECT_EQ(sender, b);
            ++clicks_;
        };
        return b;
    }

    std::unique_ptr<QWidget> window_;
    int clicks_ = 0;
};

TEST_F(ControlsTest, OnlyAnEnabledButtonDeliversClicks)
{
    struct Case {
        const char* name;
        bool enabled;
        // Receives the button and performs the whole gesture, release included.
        std::function<void(QWidget*)> press;
        int clicks;
    };
    const auto mouse = [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); };
    const auto space = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Space); };
    const auto returnKey = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return); };
    const auto keypadEnter = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Enter, Qt::KeypadModifier); };
    // The repeat is sent as an event flagged as such, between one press and one release, and must
    // not add a second click.
    const auto heldReturn = [](QWidget* w) {
        QTest::keyPress(w, Qt::Key_Return);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(w, &repeat);
        QTest::keyRelease(w, Qt::Key_Return);
    };
    const auto ctrlReturn = [](QWidget* w) { QTest::keyClick(w, Qt::Key_Return, Qt::ControlModifier); };
    // Through the window, as the window system delivers keys: a press that
    // comes again before any release is the key held down, flagged as a
    // repeat or not.
    const auto heldReturnUnflagged = [](QWidget* w) {
        // Keys sent to the window handle reach whichever widget has the focus, so these cases need
        // the active window and the focused button set up below.
        QTest::keyPress(w->window()->windowHandle(), Qt::Key_Return);
        QTest::keyPress(w->window()->windowHandle(), Qt::Key_Return);
        QTest::keyRelease(w->window()->windowHandle(), Qt::Key_Return);
    };
    // Here a release comes between the presses, so they are two separate clicks, unlike the held
    // key above.
    const auto returnTwice = [](QWidget* w) {
        QTest::keyClick(w->window()->windowHandle(), Qt::Key_Return);
        QTest::keyClick(w->window()->windowHandle(), Qt::Key_Return);
    };
    const Case cases[] = {
        {"enabled, return held down with unflagged repeats", true, heldReturnUnflagged, 1},
        {"enabled, return pressed twice", true, returnTwice, 2},
        {"enabled, mouse", true, mouse, 1},
        {"enabled, space", true, space, 1},
        {"enabled, return", true, returnKey, 1},
        {"enabled, keypad enter", true, keypadEnter, 1},
        {"enabled, return held down", true, heldReturn, 1},
        {"enabled, ctrl+return", true, ctrlReturn, 0},
        {"disabled, mouse", false, mouse, 0},
        {"disabled, space", false, space, 0},
        {"disabled, return", false, returnKey, 0},
    };
    // The window is already up when the buttons are made, and a child added to a visible window
    // stays hidden until shown, hence the show() for each.
    show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TButton* b = button();
        b->show();
        // Focus comes before the enabled flag is set, and only for enabled rows, as a disabled
        // widget cannot hold it. The disabled rows send their input straight to the button.
        if (c.enabled)
            b->SetFocus();
        b->SetEnabled(c.enabled);
        // The simulated press and release are handled before they return.
        c.press(b);
        EXPECT_EQ(clicks_, c.clicks);
        // Removed at once, so that the next row's button, at the same place, is not stacked over
        // this one.
        delete b;
    }
}

TEST_F(ControlsTest, EnabledIsTheControlsOwnFlagWhateverItsParent)
{
    // Declared on the stack after the window exists, so it is destroyed first and detaches itself
    // from its parent.
    QWidget panel(window_.get());
    auto* edit = new platform::TEdit(&panel);
    panel.setEnabled(false);
    // Enabled() reports the control's own flag, while isEnabled() also takes the disabled parent
    // into account.
    EXPECT_TRUE(edit->Enabled());
    EXPECT_FALSE(edit->isEnabled());
    // The flag is cleared while the parent is disabled and must still hold once the parent is
    // enabled again.
    edit->SetEnabled(false);
    panel.setEnabled(true);
    EXPECT_FALSE(edit->Enabled());
    EXPECT_FALSE(edit->isEnabled());
}

TEST_F(ControlsTest, AButtonDisabledWhilePressedDeliversNoClick)
{
    show();
    platform::TButton* b = button();
    b->show();
    b->setFocus();
    QTest::mousePress(b, Qt::LeftButton);
    b->setEnabled(false);
    QTest::mouseRelease(b, Qt::LeftButton);

    // The same with the space bar. Disabling the button took its focus away, so it is focused
    // again. The single count at the end covers both attempts.
    b->setEnabled(true);
    b->setFocus();
    QTest::keyPress(b, Qt::Key_Space);
    b->setEnabled(false);
    QTest::keyRelease(b, Qt::Key_Space);
    // Delivered synchronously; a click queued for later would come in this pass.
    QCoreApplication::processEvents();
    EXPECT_EQ(clicks_, 0);
}

TEST_F(ControlsTest, EditTakesAHundredThousandCharacters)
{
    show();
    auto* edit = new platform::TEdit(window_.get());
    edit->setGeometry(10, 10, 100, 21);
    edit->show();
    edit->setFocus();
    const QString text = QString("0123456789").repeated(kLongTextLength / 10);

    edit->setText(text);
    EXPECT_EQ(edit->text(), text);

    // Emptied first, so that the text found afterwards can only come from the paste, which goes
    // through the field's input handling and not through setText.
    edit->clear();
    QGuiApplication::clipboard()->setText(text);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), text);
    // One more typed character must still fit, which shows that the limit is not exactly the
    // pasted length.
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_EQ(edit->text().size(), kLongTextLength + 1);
}

TEST_F(ControlsTest, LabelSizesItselfToItsCaptionAndKeepsItsPlace)
{
    auto* label = new platform::TLabel(window_.get());
    label->move(552, 48);
    const QFontMetrics metrics = label->fontMetrics();
    // Short, longer, longest, then short again, so the label has to shrink as well as grow. It is
    // never shown, so its size must be right as soon as the caption is set.
    for (const QString& caption : {QString("X"), QString("Начальная точка"),
                                  QString("Отображать начальные точки"), QString("Y")}) {
        SCOPED_TRACE(caption.toStdString());
        label->SetCaption(caption);
        EXPECT_EQ(label->pos(), QPoint(552, 48));
        EXPECT_EQ(label->size(), label->sizeHint());
        EXPECT_GE(label->width(), metrics.horizontalAdvance(caption));
        EXPECT_GE(label->height(), metrics.height());
        EXPECT_EQ(label->text(), caption);
    }
    // The caption is now "Y", so a label that only ever grew would fail here.
    EXPECT_LT(label->width(), metrics.horizontalAdvance("Начальная точка"));
    EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
}

// The click goes through the window system's own hit testing.
TEST_F(ControlsTest, ControlsInsideABevelStayClickable)
{
    platform::TButton* inside = button();
    // Made after the button and covering it completely, so in the usual stacking order the bevel
    // would lie on top and take the click.
    auto* bevel = new platform::TBevel(window_.get());
    bevel->setGeometry(20, 20, 200, 80);
    show();
    // The button is a direct child of the window, so its geometry is already in window
    // coordinates: the centre is (99, 54).
    const QPoint centre = inside->geometry().center();
    QTest::mouseClick(window_->windowHandle(), Qt::LeftButton, {}, centre);
    EXPECT_EQ(clicks_, 1);
    EXPECT_EQ(window_->childAt(centre), inside);
    EXPECT_EQ(bevel->focusPolicy(), Qt::NoFocus);
}

TEST_F(ControlsTest, BevelLiesBelowTheControlsAroundIt)
{
    // One sibling is made before the bevel and one after; only the first requires the bevel to
    // move below a control that already exists.
    auto* before = new platform::TLabel(window_.get());
    auto* bevel = new platform::TBevel(window_.get());
    auto* after = new platform::TEdit(window_.get());
    const QObjectList& stack = window_->children();  // bottom first
    EXPECT_LT(stack.indexOf(bevel), stack.indexOf(before));
    EXPECT_LT(stack.indexOf(bevel), stack.indexOf(after));
}

}  // namespace
