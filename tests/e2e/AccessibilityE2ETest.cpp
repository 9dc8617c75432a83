// SPDX-License-Identifier: MIT
#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "Layout.h"
#include "ScreenReader.h"
#include "Screenshot.h"
#include "Subprocess.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace e2e {
namespace {

constexpr const char* kPython = "/usr/bin/python3";

// The plane window that the pixel centres of the drawing area cover, at 50
// pixels to the unit.
constexpr double kLeftmostX = -5.0;
constexpr double kRightmostX = 4.98;
constexpr double kLowestY = 0.02;
constexpr double kHighestY = 10.0;
constexpr double kPixelsPerUnit = 50.0;
constexpr double kGridTolerance = 1e-9;

// The program as a screen reader sees it.
using AccessibilityE2ETest = AccessibleAppTest;

bool OnThePixelGrid(double coordinate)
{
    const double pixels = coordinate * kPixelsPerUnit;
    return std::abs(pixels - std::round(pixels)) < kGridTolerance * kPixelsPerUnit;
}

TEST_F(AccessibilityE2ETest, ButtonsAreFoundByTheirCaptionsAndCanBePressed)
{
    const struct {
        const char* caption;
        bool enabledAtLoad;
    } buttons[] = {
        {kStart, true}, {kTransform, false}, {kEnough, true}, {kAuto, true}, {kClear, true},
    };
    const AccessibleTree tree = reader().tree();
    EXPECT_EQ(tree.application, AccessibleApp::kApplicationName);
    EXPECT_EQ(tree.withRole(kPushButton).size(), std::size(buttons));
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.caption);
        const Accessible* found = tree.find(kPushButton, button.caption);
        ASSERT_NE(found, nullptr) << "no single push button named so";
        EXPECT_EQ(found->has("enabled"), button.enabledAtLoad);
        EXPECT_EQ(found->has("sensitive"), button.enabledAtLoad);
        // Qt offers no actions on a disabled button.
        if (!button.enabledAtLoad)
            continue;
        const bool pressable = std::any_of(
            found->actions.begin(), found->actions.end(),
            [](const std::string& action) { return action == "Press" || action == "click"; });
        EXPECT_TRUE(pressable) << "no Press or click action";
    }
}

TEST_F(AccessibilityE2ETest, EveryControlHasANameAndTheDrawingAreaADescription)
{
    const AccessibleTree tree = reader().tree();
    ASSERT_FALSE(tree.objects.empty());
    // The kinds of control a screen reader announces, and how many of each
    // the window holds.
    const struct {
        const char* role;
        std::size_t count;
    } kinds[] = {{"push button", 5}, {"text", 16}, {"check box", 1}, {"label", 14}};
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.role);
        EXPECT_EQ(tree.withRole(kind.role).size(), kind.count);
    }
    for (const Accessible& object : tree.objects) {
        SCOPED_TRACE(object.role + " at depth " + std::to_string(object.depth));
        EXPECT_FALSE(object.name.empty()) << "has no accessible name";
    }
    // Edit fields carry no caption of their own: each must be told apart by
    // its name alone.
    for (const Accessible* field : tree.withRole(kText)) {
        SCOPED_TRACE(field->name);
        EXPECT_NE(tree.find(kText, field->name), nullptr) << "another text field has the same name";
    }

    const Accessible* area = nullptr;
    for (const Accessible& object : tree.objects)
        if (object.name == kDrawingAreaName)
            area = &object;
    ASSERT_NE(area, nullptr) << "no object named \"" << kDrawingAreaName << "\"";
    EXPECT_FALSE(area->description.empty()) << "the drawing area has no description";
}

// Letters the keyboard map lacks are typed too: the harness binds them to
// free key codes first, and the program must have the new map before the keys.
TEST_F(AccessibilityE2ETest, CyrillicTypedIntoAFieldArrivesWhole)
{
    const std::string typed = "пять ёжиков";
    const App& app = app_->app();
    app.click(kTimerEdit.center());
    app.pressKeys({"ctrl+a"});
    app.typeText(typed);
    reader().waitForTree("\"" + typed + "\" in the timer field",
                         [&](const AccessibleTree& tree) { return tree.textOf(kText, kTimer) == typed; });
}

// A NUL can reach a field only by a paste. Over D-Bus a string ends at a
// NUL, so the reader is given it as U+2400 SYMBOL FOR NULL, and what follows
// it is read too.
TEST_F(AccessibilityE2ETest, APastedNulIsReadAsASymbolAndCutsNothing)
{
    const App& app = app_->app();
    const std::filesystem::path log = ArtifactDir() / "clipboard-owner.log";
    Subprocess owner({{kPython, "-I", ZORVI1_CLIPBOARD_OWNER, R"("1\u00002")"},
                      app_->session().clientEnvironment(), log, log, {}});
    WaitFor("the clipboard's owner", [&] {
        std::ifstream in(log);
        std::string line;
        return std::getline(in, line) && line == "CLIPBOARD-READY";
    }, std::chrono::seconds(10), std::chrono::milliseconds(50));
    app.click(kTimerEdit.center());
    app.pressKeys({"ctrl+a", "ctrl+v"});
    const std::string read = "1\xE2\x90\x80"
                             "2";
    reader().waitForTree("\"1\u24002\" in the timer field",
                         [&](const AccessibleTree& tree) { return tree.textOf(kText, kTimer) == read; });
}

TEST_F(AccessibilityE2ETest, PressingStartThroughItsActionWritesTheStartPoint)
{
    const AccessibleTree before = reader().tree();
    ASSERT_NE(before.find(kText, kStartX), nullptr);
    ASSERT_NE(before.find(kText, kStartY), nullptr);
    EXPECT_EQ(before.textOf(kText, kStartX), "");
    EXPECT_EQ(before.textOf(kText, kStartY), "");

    reader().press(kPushButton, kStart);
    const AccessibleTree after = reader().waitForTree("the start point's fields and an enabled Transform", [](const AccessibleTree& tree) {
        const Accessible* transform = tree.find(kPushButton, kTransform);
        return !tree.textOf(kText, kStartX).empty() && !tree.textOf(kText, kStartY).empty() &&
               transform && transform->has("enabled");
    });

    const std::string xText = after.textOf(kText, kStartX);
    const std::string yText = after.textOf(kText, kStartY);
    SCOPED_TRACE("start point \"" + xText + "\", \"" + yText + "\"");
    const auto x = NumberIn(xText);
    const auto y = NumberIn(yText);
    ASSERT_TRUE(x && y) << "the start point's texts are not numbers";
    EXPECT_GE(*x, kLeftmostX);
    EXPECT_LE(*x, kRightmostX);
    EXPECT_GE(*y, kLowestY);
    EXPECT_LE(*y, kHighestY);
    EXPECT_TRUE(OnThePixelGrid(*x)) << "x is not a pixel centre";
    EXPECT_TRUE(OnThePixelGrid(*y)) << "y is not a pixel centre";

    const struct {
        const char* caption;
        bool enabled;
    } buttons[] = {{kStart, false}, {kTransform, true}, {kAuto, false}, {kEnough, true}};
    for (const auto& button : buttons) {
        SCOPED_TRACE(button.caption);
        const Accessible* found = after.find(kPushButton, button.caption);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->has("enabled"), button.enabled);
    }
}

// A long number scrolled to its end would hide its sign and integer part:
// a screen reader finds the cursor of every field the program wrote before
// the text's first character.
TEST_F(AccessibilityE2ETest, EveryFieldTheProgramWritesHasItsCursorAtTheStart)
{
    const char* const written[] = {
        kPoints, kStartX, kStartY, kPreviousX, kPreviousY, kRandomNumber, "a11", "a12",
        "a21",   "a22",   "b1",    "b2",       kResultX,   kResultY,      kIterations,
    };
    // Automatic mode first, for the count of points; it ticks every 10 ms.
    reader().press(kPushButton, kAuto);
    reader().waitForTree("a count of points", [](const AccessibleTree& tree) {
        return !tree.textOf(kText, kPoints).empty();
    });
    reader().press(kPushButton, kEnough);
    // A press lands a little after its action returns; Start takes one only
    // once Enough has enabled it.
    reader().waitForTree("an enabled Start", [](const AccessibleTree& tree) {
        const Accessible* start = tree.find(kPushButton, kStart);
        return start && start->has("enabled");
    });
    reader().press(kPushButton, kStart);
    reader().waitForTree("an enabled Transform", [](const AccessibleTree& tree) {
        const Accessible* transform = tree.find(kPushButton, kTransform);
        return transform && transform->has("enabled");
    });
    reader().press(kPushButton, kTransform);
    const AccessibleTree after = reader().waitForTree("the resulting point", [](const AccessibleTree& tree) {
        return !tree.textOf(kText, kResultX).empty();
    });

    for (const char* name : written) {
        SCOPED_TRACE(name);
        const Accessible* field = after.find(kText, name);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->text && !field->text->empty()) << "the program wrote nothing here";
        EXPECT_EQ(field->caret, std::optional<int>(0)) << "text \"" << *field->text << "\"";
    }
}

}  // namespace
}  // namespace e2e
