// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include <QLineEdit>

#include <functional>
#include <string>

namespace {

// The program driven by the keyboard alone, from the focus it starts with.
class FocusTest : public MainWindowFixture {
protected:
    // Runs `trigger`, reads and closes the error box it may open, and gives
    // the window the focus back once the box has gone, as a desktop does; the
    // offscreen platform leaves no window active.
    SeenBox closingAnyBox(const std::function<void()>& trigger)
    {
        const SeenBox box = WatchErrorBox(trigger);
        if (box.shown) {
            form().activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&form())) << "waited for the window to be active after the box";
        }
        return box;
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr) << "nothing has the focus";
        QTest::keyClick(focus, key, modifiers);
    }

    std::string focusName()
    {
        const TForm1& f = form();
        const QWidget* focus = QApplication::focusWidget();
        const std::pair<const QWidget*, const char*> names[] = {
            {f.Button1, "Start"}, {f.Button3, "Transform"}, {f.Button2, "Enough"},
            {f.autobutton, "Auto"}, {f.Button4, "Clear"},
        };
        for (const auto& [widget, name] : names) {
            if (focus == widget)
                return name;
        }
        if (auto* field = qobject_cast<const QLineEdit*>(focus))
            return "field " + field->accessibleName().toStdString();
        return focus == nullptr ? "nothing" : "another control";
    }

    // The fields whose whole text a key would now replace.
    std::string fieldsWithSelectedText()
    {
        std::string names;
        for (const QLineEdit* field : form().findChildren<QLineEdit*>()) {
            if (field->hasSelectedText())
                names += field->accessibleName().toStdString() + " ";
        }
        return names;
    }
};

TEST_F(FocusTest, AfterEachClickTheFocusIsOnTheButtonALearnerGoesOnWith)
{
    struct Step {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* focus;
        ButtonState state;
    };
    const Step steps[] = {
        {"Start by Space", Qt::Key_Space, Qt::NoModifier, "Transform", ButtonState::Manual},
        {"Transform by Return", Qt::Key_Return, Qt::NoModifier, "Transform", ButtonState::Manual},
        {"Transform again", Qt::Key_Return, Qt::NoModifier, "Transform", ButtonState::Manual},
        {"back to Enough", Qt::Key_Backtab, Qt::ShiftModifier, "Enough", ButtonState::Manual},
        // Enough stays enabled, and keeps the focus a stray key would otherwise
        // take to Start.
        {"Enough by Return", Qt::Key_Return, Qt::NoModifier, "Enough", ButtonState::Idle},
    };
    EXPECT_EQ(focusName(), "Start");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        press(step.key, step.modifiers);
        EXPECT_EQ(focusName(), step.focus);
        EXPECT_EQ(state(), step.state);
        EXPECT_EQ(fieldsWithSelectedText(), "");
    }
    EXPECT_EQ(form().iter_edit->Text(), QStringLiteral("2"));

    // A click that enables and disables nothing leaves the focus alone.
    form().Button2->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(state(), ButtonState::Idle);
    EXPECT_EQ(focusName(), "Enough");
}

TEST_F(FocusTest, AutoHandsTheFocusToEnoughWhichKeepsIt)
{
    form().Edit2->setText(QStringLiteral("0"));
    form().autobutton->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    ASSERT_EQ(state(), ButtonState::Auto);
    EXPECT_EQ(focusName(), "Enough") << "Clear would wipe the picture at the next Space";
    EXPECT_EQ(fieldsWithSelectedText(), "");
    press(Qt::Key_Space);
    EXPECT_EQ(state(), ButtonState::Idle);
    EXPECT_EQ(focusName(), "Enough");
}

// A mouse click focuses the button it lands on; a button that stays enabled
// keeps that focus, and one that disables itself hands it on as a key's
// press would.
TEST_F(FocusTest, AfterAMouseClickOnlyADisabledButtonHandsTheFocusOn)
{
    struct Case {
        const char* name;
        ButtonState from;
        TButton* TForm1::*clicked;
        ButtonState to;
        const char* focus;
    };
    const Case cases[] = {
        {"Enough in manual mode", ButtonState::Manual, &TForm1::Button2, ButtonState::Idle, "Enough"},
        {"Enough in automatic mode", ButtonState::Auto, &TForm1::Button2, ButtonState::Idle, "Enough"},
        {"Transform", ButtonState::Manual, &TForm1::Button3, ButtonState::Manual, "Transform"},
        {"Clear", ButtonState::Idle, &TForm1::Button4, ButtonState::Idle, "Clear"},
        {"Start", ButtonState::Idle, &TForm1::Button1, ButtonState::Manual, "Transform"},
        {"Auto", ButtonState::Idle, &TForm1::autobutton, ButtonState::Auto, "Enough"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& f = form();
        enter(c.from);
        f.Edit2->setText(QStringLiteral("0"));
        f.Edit2->setFocus(Qt::TabFocusReason);
        click(f.*c.clicked);
        EXPECT_EQ(state(), c.to);
        EXPECT_EQ(focusName(), c.focus);
        EXPECT_EQ(fieldsWithSelectedText(), "");
    }
}

TEST_F(FocusTest, AFailedAutoKeepsTheFocusOnAuto)
{
    form().Edit2->setText(QStringLiteral("soon"));
    form().autobutton->setFocus(Qt::TabFocusReason);
    const SeenBox box = closingAnyBox([this] { press(Qt::Key_Return); });
    EXPECT_TRUE(box.shown) << "the conversion error was shown";
    EXPECT_EQ(state(), ButtonState::AutoFailed);
    EXPECT_EQ(focusName(), "Auto");
}

// A press action of a screen reader clicks a button that has no focus; the
// focus stays where the user left it.
TEST_F(FocusTest, AClickOnAButtonWithoutTheFocusLeavesTheFocusAlone)
{
    form().Edit2->setFocus(Qt::OtherFocusReason);
    form().Button1->click();
    EXPECT_EQ(state(), ButtonState::Manual);
    EXPECT_EQ(QApplication::focusWidget(), form().Edit2);
}

// A screen reader presses a button that has no focus, and its handler
// disables the focused one; or the program disables it outside any click.
// The focus goes to a button, as after the same press from the keyboard,
// never to Clear and never into a field, so that the next key replaces no
// text.
TEST_F(FocusTest, WhenTheFocusedButtonIsDisabledTheFocusGoesToAButton)
{
    struct Case {
        const char* name;
        ButtonState from;
        const char* interval;
        TButton* TForm1::*focused;
        TButton* TForm1::*pressed;  // none: the program disables the focused button
        ButtonState to;
        const char* focus;
    };
    const Case cases[] = {
        {"Enough pressed, Transform focused", ButtonState::Manual, "0", &TForm1::Button3, &TForm1::Button2,
         ButtonState::Idle, "Start"},
        {"Auto pressed, Start focused", ButtonState::Idle, "0", &TForm1::Button1, &TForm1::autobutton,
         ButtonState::Auto, "Enough"},
        {"a failed Auto pressed, Start focused", ButtonState::Idle, "soon", &TForm1::Button1, &TForm1::autobutton,
         ButtonState::AutoFailed, "Enough"},
        {"Start pressed, Auto focused", ButtonState::Idle, "0", &TForm1::autobutton, &TForm1::Button1,
         ButtonState::Manual, "Transform"},
        {"Start pressed, Enough focused", ButtonState::Idle, "0", &TForm1::Button2, &TForm1::Button1,
         ButtonState::Manual, "Enough"},
        {"Transform disabled outside a click", ButtonState::Manual, "0", &TForm1::Button3, nullptr,
         ButtonState::Other, "Enough"},
        {"Start disabled outside a click", ButtonState::Idle, "0", &TForm1::Button1, nullptr,
         ButtonState::AutoFailed, "Enough"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm1& f = form();
        enter(c.from);
        f.iter_edit->setText(QStringLiteral("15"));
        f.Edit2->setText(QString::fromLatin1(c.interval));
        (f.*c.focused)->setFocus(Qt::TabFocusReason);
        if (c.pressed != nullptr)
            closingAnyBox([&] { (f.*c.pressed)->click(); });
        else
            (f.*c.focused)->SetEnabled(false);
        EXPECT_EQ(state(), c.to);
        EXPECT_EQ(focusName(), c.focus);
        EXPECT_EQ(fieldsWithSelectedText(), "");
        press(Qt::Key_7);
        EXPECT_EQ(f.iter_edit->Text(), QStringLiteral("15")) << "a key replaced the trajectory length";
        (f.*c.focused)->SetEnabled(true);
        f.Button2->click();
    }
}

}  // namespace
