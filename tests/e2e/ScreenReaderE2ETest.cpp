// SPDX-License-Identifier: MIT
// The program used through a screen reader: its presses, where the focus
// goes after them, and what it is told after each step.

#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "ScreenReader.h"
#include "ScreenReaderEvents.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace e2e {
namespace {

constexpr const char* kAlert = "alert";
constexpr const char* kNotification = "notification";
constexpr const char* kShowing = "object:state-changed:showing";
constexpr const char* kFocused = "object:state-changed:focused";

class ScreenReaderE2ETest : public AccessibleAppTest {
protected:
    static bool Enabled(const AccessibleTree& tree, const char* button)
    {
        const Accessible* found = tree.find(kPushButton, button);
        return found != nullptr && found->has("enabled");
    }

    static bool Focused(const AccessibleTree& tree, const char* button)
    {
        const Accessible* found = tree.find(kPushButton, button);
        return found != nullptr && found->has("focused");
    }

    // The names of the text fields that have the focus.
    static std::string FocusedFields(const AccessibleTree& tree)
    {
        std::string names;
        for (const Accessible* field : tree.withRole(kText)) {
            if (field->has("focused"))
                names += field->name + " ";
        }
        return names;
    }

    // Puts the focus on Start by the keyboard's way into the window.
    void focusTheWindow() const
    {
        app_->app().activate();
        reader().waitForTree("the focus on Start", [](const AccessibleTree& tree) { return Focused(tree, kStart); });
    }
};

// The box is opened as a user would open it; a screen reader then presses
// the buttons of the window behind it, and only the box's own OK gets through.
TEST_F(ScreenReaderE2ETest, PressesBehindTheErrorBoxDoNothing)
{
    reader().setText(kText, kIterations, "oops");
    reader().press(kPushButton, kAuto);
    reader().waitForTree("the error box", [](const AccessibleTree& tree) { return tree.withRole(kAlert).size() == 1; });

    const char* const behind[] = {kAuto, kEnough, kStart};
    for (const char* button : behind)
        reader().press(kPushButton, button);
    // A press holds its button down until it clicks.
    const AccessibleTree boxed = reader().waitForTree("the presses behind the box to click", [&](const AccessibleTree& tree) {
        for (const char* button : behind) {
            const Accessible* found = tree.find(kPushButton, button);
            if (found == nullptr || found->has("pressed"))
                return false;
        }
        return true;
    });
    EXPECT_EQ(boxed.withRole(kAlert).size(), 1u) << "a press behind the box opened another";

    reader().press(kPushButton, "OK");
    const AccessibleTree after = reader().waitForTree("the error box to close", [](const AccessibleTree& tree) {
        return tree.withRole(kAlert).empty() && tree.find(kPushButton, kStart) != nullptr;
    });
    EXPECT_TRUE(Enabled(after, kStart)) << "Start ran, or Auto, behind the box";
    EXPECT_TRUE(Enabled(after, kAuto)) << "Auto ran behind the box";
    EXPECT_FALSE(Enabled(after, kTransform)) << "Start ran behind the box";
    EXPECT_EQ(after.textOf(kText, kStartX), "") << "Start ran behind the box";
    EXPECT_EQ(after.textOf(kText, kIterations), "oops");
}

// The keyboard puts the focus on Transform; a screen reader then presses
// Enough, which disables Transform. The focus goes to Start, and the next
// key replaces no field's text.
TEST_F(ScreenReaderE2ETest, AReaderPressThatDisablesTheFocusedButtonLeavesTheFocusOnAButton)
{
    focusTheWindow();
    app_->app().pressKeys({"Return"});
    reader().waitForTree("the focus on Transform", [](const AccessibleTree& tree) { return Focused(tree, kTransform); });

    reader().press(kPushButton, kEnough);
    const AccessibleTree stopped = reader().waitForTree("the focus to leave the disabled Transform", [](const AccessibleTree& tree) {
        return Enabled(tree, kStart) && !Focused(tree, kTransform);
    });
    EXPECT_TRUE(Focused(stopped, kStart));
    EXPECT_EQ(FocusedFields(stopped), "");

    // A digit, then Space: Space starts a walk if the focus is on Start, and
    // whatever the digit did is done by then.
    app_->app().pressKeys({"7", "space"});
    const AccessibleTree typed = reader().waitForTree("Space to start a walk, or the digit to change the field", [](const AccessibleTree& tree) {
        return Enabled(tree, kTransform) || tree.textOf(kText, kIterations) != "15";
    });
    EXPECT_EQ(typed.textOf(kText, kIterations), "15") << "the digit replaced the trajectory length";
}

// A walk by the keyboard alone: after each step the screen reader is shown a
// notification that says what the panel now shows, after the focus has gone
// wherever the step sends it, so that speaking the focus does not cut it short.
TEST_F(ScreenReaderE2ETest, EachStepIsAnnouncedAfterTheFocusSettles)
{
    const ScreenReaderEvents events(reader().environment(), {kShowing, kFocused});
    focusTheWindow();
    const struct {
        const char* name;
        std::vector<std::string> keys;
        const char* focusAfter;
        bool focusMoves;
        std::vector<const char*> fieldsSaid;
    } steps[] = {
        {"Start", {"Return"}, kTransform, true, {kStartX, kStartY}},
        {"Transform", {"Return"}, kTransform, false, {kRandomNumber, kResultX, kResultY}},
        {"Enough", {"shift+Tab", "Return"}, kEnough, true, {kResultX, kResultY}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const std::size_t from = events.received().size();
        app_->app().pressKeys(step.keys);
        const std::size_t said = events.waitFor("a notification shown", from, [](const AccessibleEvent& event) {
            return event.type == kShowing && event.role == kNotification && event.detail1 == 1;
        });
        const std::vector<AccessibleEvent> received = events.received();
        const std::string& text = received[said].name;
        SCOPED_TRACE(text);
        const AccessibleTree tree = reader().tree();
        for (const char* field : step.fieldsSaid) {
            const std::string shown = tree.textOf(kText, field);
            EXPECT_FALSE(shown.empty()) << field;
            EXPECT_NE(text.find(shown), std::string::npos) << field << " shows " << shown;
        }
        EXPECT_TRUE(Focused(tree, step.focusAfter));
        if (!step.focusMoves)
            continue;
        bool focusedBefore = false;
        for (std::size_t i = from; i < said; ++i) {
            focusedBefore = focusedBefore
                            || (received[i].type == kFocused && received[i].detail1 == 1
                                && received[i].name == step.focusAfter);
        }
        EXPECT_TRUE(focusedBefore) << "the focus reached " << step.focusAfter << " only after the announcement";
    }
}

TEST_F(ScreenReaderE2ETest, AutomaticModeAnnouncesTheCountOfMarks)
{
    const ScreenReaderEvents events(reader().environment(), {kShowing});
    reader().press(kPushButton, kAuto);
    const std::size_t said = events.waitFor("a count of marks announced", 0, [](const AccessibleEvent& event) {
        return event.role == kNotification && event.detail1 == 1 && event.name.rfind(kMarksAnnouncement, 0) == 0;
    });
    EXPECT_EQ(events.received()[said].name, std::string(kMarksAnnouncement) + "1");
    reader().press(kPushButton, kEnough);
    events.waitFor("Enough announced", said + 1, [](const AccessibleEvent& event) {
        return event.role == kNotification && event.detail1 == 1 && event.name.rfind(kEnough, 0) == 0;
    });
    EXPECT_NE(reader().tree().textOf(kText, kPoints), "");
}

}  // namespace
}  // namespace e2e
