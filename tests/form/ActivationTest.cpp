// SPDX-License-Identifier: MIT
#include "ActivationBlocker.h"
#include "ErrorBoxProbe.h"

#include "platform/controls/Button.h"
#include "platform/controls/Edit.h"
#include "platform/core/Exceptions.h"
#include "platform/controls/Form.h"
#include "platform/controls/Timer.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Generous, for a loaded machine; the waits end as soon as their condition holds.
constexpr int kWaitMs = 20'000;

// A form with a button and an edit field that logs its activation handler
// and the button's click in the order they ran.
class ActivationTest : public ::testing::Test {
protected:
    void SetUp() override { makeForm(); }

    // A fresh form with an empty log.
    void makeForm()
    {
        log_.clear();
        // Assigning the new form destroys the previous one together with the controls parented to
        // it, so the raw pointers to button, edit and timer are dangling until they are set again
        // below.
        form_ = std::make_unique<platform::TForm>();
        form_->resize(300, 200);
        button_ = new platform::TButton(form_.get());
        button_->setGeometry(10, 10, 100, 30);
        button_->OnClick = [this](QObject*) { log_.push_back("click"); };
        edit_ = new platform::TEdit(form_.get());
        edit_->setGeometry(10, 50, 100, 21);
        timer_ = new platform::TTimer(form_.get());
        timer_->SetEnabled(false);
        timer_->SetInterval(1);
        timer_->OnTimer = [this](QObject*) {
            // Switching itself off makes the timer single-shot: enabling it once adds one "tick".
            // At a 1 ms interval it would otherwise keep logging and break the exact log
            // comparisons.
            timer_->SetEnabled(false);
            log_.push_back("tick");
        };
        form_->OnActivate = [this](QObject* sender) {
            EXPECT_EQ(sender, form_.get());
            // The entry records the field's text at the moment the handler runs, which lets a test
            // tell whether a key press had already reached the field.
            log_.push_back("activate with '" + edit_->text().toStdString() + "'");
        };
    }

    // A failed ASSERT here returns from this helper alone; the calling test goes on running.
    void showAndActivate(QWidget& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    // Shows the form without activating it, as with no window manager.
    void showInactive()
    {
        // Must be installed before show(), which would otherwise bring the activation event with
        // it. The form is the blocker's parent and deletes it, so the filter lasts as long as the
        // form.
        new ActivationBlocker(form_.get());
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        ASSERT_FALSE(form_->HasActivated());
    }

    // Owns the controls below through Qt parenthood; their pointers hold until the next
    // makeForm().
    std::unique_ptr<platform::TForm> form_;
    platform::TButton* button_ = nullptr;
    platform::TEdit* edit_ = nullptr;
    platform::TTimer* timer_ = nullptr;
    std::vector<std::string> log_;
};

using Log = std::vector<std::string>;

TEST_F(ActivationTest, RunsOnceOnTheFirstActivation)
{
    EXPECT_FALSE(form_->HasActivated());
    showAndActivate(*form_);
    EXPECT_TRUE(form_->HasActivated());
    EXPECT_EQ(log_, Log{"activate with ''"});
}

TEST_F(ActivationTest, DoesNotRunAgainWhenTheWindowIsActivatedAgain)
{
    showAndActivate(*form_);
    QWidget other;
    other.resize(100, 100);
    // Each round takes the activation away and gives it back, so with the hide and show further
    // down the form is activated four times for a single log entry.
    for (int round = 0; round < 2; ++round) {
        showAndActivate(other);
        EXPECT_FALSE(form_->isActiveWindow());
        showAndActivate(*form_);
    }
    form_->hide();
    showAndActivate(*form_);
    EXPECT_EQ(log_, Log{"activate with ''"});
}

TEST_F(ActivationTest, DoesNotRunAgainWhenAnErrorBoxCloses)
{
    showAndActivate(*form_);
    // Replaces the fixture's click handler, so the click leaves no entry and the log holds
    // activations alone.
    button_->OnClick = [](QObject*) { throw platform::Exception("Boom"); };
    ASSERT_TRUE(WatchErrorBox([this] { QTest::mouseClick(button_, Qt::LeftButton); }).shown);
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // That the handler does not run again can only be seen by waiting.
    QTest::qWait(50);
    EXPECT_EQ(log_, Log{"activate with ''"});
}

TEST_F(ActivationTest, RunsBeforeAClickThatComesFirst)
{
    showInactive();
    // The event goes straight to the button without activating the window, so the first log entry
    // has to come from the click's own delivery.
    QTest::mouseClick(button_, Qt::LeftButton);
    EXPECT_EQ(log_, (Log{"activate with ''", "click"}));
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    EXPECT_EQ(log_, (Log{"activate with ''", "click"}));
}

TEST_F(ActivationTest, RunsBeforeAKeyThatComesFirst)
{
    showInactive();
    QTest::keyClick(edit_, Qt::Key_A);
    // The field now holds "a" while the log still says '': the handler ran before the key was
    // processed.
    EXPECT_EQ(edit_->text(), "a");
    EXPECT_EQ(log_, Log{"activate with ''"});
}

// Handlers that no input event brings: a screen reader's press action, a
// click made by the program, a timer's tick. The activation handler still
// runs first, and only once.
TEST_F(ActivationTest, RunsBeforeAHandlerThatComesWithoutInput)
{
    // The triggers read button_ and timer_ when called, not when the table is built, so they act
    // on the form that makeForm() creates for their row.
    const struct {
        const char* name;
        std::function<void()> trigger;
        const char* handler;
    } cases[] = {
        {"press action",
         [this] {
             QAccessibleInterface* button = QAccessible::queryAccessibleInterface(button_);
             ASSERT_NE(button, nullptr);
             ASSERT_NE(button->actionInterface(), nullptr);
             button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
         },
         "click"},
        {"click()", [this] { button_->click(); }, "click"},
        {"tick", [this] { timer_->SetEnabled(true); }, "tick"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        makeForm();
        showInactive();
        row.trigger();
        const Log expected{"activate with ''", row.handler};
        // The tick arrives through the event loop, so the log has to be waited for. Comparing with
        // >= lets a surplus entry end the wait too, and the equality check at the end then reports
        // it.
        EXPECT_TRUE(QTest::qWaitFor([&] { return log_.size() >= expected.size(); }, kWaitMs))
            << "waited for the " << row.handler << " handler";
        // The second trigger must add just the handler's own entry: for "tick" the log grows from
        // two entries to three, with "activate" still there once.
        row.trigger();
        const Log twice{"activate with ''", row.handler, row.handler};
        EXPECT_TRUE(QTest::qWaitFor([&] { return log_.size() >= twice.size(); }, kWaitMs))
            << "waited for the second " << row.handler;
        EXPECT_EQ(log_, twice);
        EXPECT_TRUE(form_->HasActivated());
    }
}

TEST_F(ActivationTest, InputToAnotherWindowDoesNotActivate)
{
    showInactive();
    QWidget other;
    // Declared after its parent, so it is destroyed first; in the reverse order the parent would
    // try to delete an object on the stack.
    platform::TButton foreign(&other);
    QTest::mouseClick(&foreign, Qt::LeftButton);
    EXPECT_FALSE(form_->HasActivated());
}

TEST_F(ActivationTest, AFailingActivationHandlerShowsTheErrorBoxOnce)
{
    form_->OnActivate = [this](QObject*) {
        // Logged before the throw, so that runs which fail are counted as well.
        log_.push_back("activate");
        throw platform::Exception("No raster");
    };
    // The form is shown inside the callback because the activation handler, and with it the error
    // box, is set off by showing and activating.
    const SeenBox box = WatchErrorBox([this] {
        form_->show();
        form_->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return form_->HasActivated(); }));
    });
    ASSERT_TRUE(box.shown);
    // The box ends the message with a full stop that the exception's text, "No raster", lacks.
    EXPECT_EQ(box.text, "No raster.");
    form_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
    // A handler that threw still counts as run: activating the form again adds no second entry.
    EXPECT_EQ(log_, Log{"activate"});
}

}  // namespace
