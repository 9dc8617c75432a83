// SPDX-License-Identifier: MIT
// A key held down on a focused button, for longer than the X server waits
// before it repeats the key, with every processor busy: the button clicks
// once, and the button the click hands the focus to not at all.

#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "App.h"
#include "ScreenReader.h"
#include "Subprocess.h"
#include "Wait.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kButtons{kStart, kTransform, kEnough, kAuto};
constexpr const char* kAlert = "alert";

// Well past the X server's delay before it repeats a key, and some dozen
// repeats at its rate.
constexpr auto kHold = 1500ms;
constexpr auto kStateTimeout = 20s;
// How far apart two readings of the window must agree before it counts as
// done with the keys.
constexpr auto kStillGap = 400ms;

// What a screen reader tells of the buttons and the step count.
struct Panel {
    std::string focused;
    std::vector<std::string> enabled;
    std::string iterations;
    friend bool operator==(const Panel&, const Panel&) = default;
};

std::ostream& operator<<(std::ostream& out, const Panel& panel)
{
    out << "focus on \"" << panel.focused << "\", enabled:";
    for (const std::string& name : panel.enabled)
        out << " \"" << name << '"';
    return out << ", iterations \"" << panel.iterations << '"';
}

Panel PanelOf(const AccessibleTree& tree)
{
    Panel panel;
    for (const std::string& name : kButtons) {
        const Accessible* button = tree.find(kPushButton, name);
        if (button == nullptr)
            continue;
        if (button->has("focused"))
            panel.focused = name;
        if (button->has("sensitive"))
            panel.enabled.push_back(name);
    }
    panel.iterations = tree.textOf(kText, kIterations);
    return panel;
}

struct HoldCase {
    const char* name;
    // Set in a field before the keys, as a screen reader would.
    std::vector<std::pair<std::string, std::string>> fields;
    // Single presses that bring the focus where the key is held.
    std::vector<std::string> approach;
    std::string focusedBeforeTheHold;
    std::string held;
    Panel after;
};

void PrintTo(const HoldCase& row, std::ostream* out)
{
    *out << row.name;
}

// Back from Start over the timer, the check box, the count and Clear.
const std::vector<std::string> kStartToAuto(5, "shift+Tab");

std::vector<std::string> Then(std::vector<std::string> keys, const std::string& key)
{
    keys.push_back(key);
    return keys;
}

const HoldCase kCases[] = {
    // Start makes no step; Transform, which takes the focus, makes none either.
    {"ReturnOnStart", {}, {}, kStart, "Return", {kTransform, {kTransform, kEnough}, "15"}},
    {"ReturnOnTransform", {}, {"Return"}, kTransform, "Return", {kTransform, {kTransform, kEnough}, "1"}},
    // Enough keeps the focus, and stops automatic mode once.
    {"ReturnOnEnoughDuringAuto", {{kTimer, "1"}}, Then(kStartToAuto, "Return"), kEnough, "Return",
     {kEnough, {kStart, kEnough, kAuto}, "15"}},
    // Space clicks on its release; the automatic mode it starts goes on.
    {"SpaceOnAuto", {}, kStartToAuto, kAuto, "space", {kEnough, {kEnough}, "15"}},
};

// The X server's own repeat of held keys, on as a desktop has it.
void EnsureAutoRepeat(const XSession& session)
{
    XKeyboardState state{};
    XGetKeyboardControl(session.display(), &state);
    if (state.global_auto_repeat != AutoRepeatModeOn) {
        XAutoRepeatOn(session.display());
        XSync(session.display(), False);
    }
}

// Every processor busy for as long as it lives.
std::unique_ptr<Subprocess> LoadEveryProcessor()
{
    const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
    Subprocess::Options options;
    options.argv = {"stress-ng", "--cpu", std::to_string(processors), "--timeout", "120s", "--quiet"};
    options.environment = CurrentEnvironment();
    return std::make_unique<Subprocess>(options);
}

class HeldKeyE2ETest : public ::testing::TestWithParam<HoldCase> {
protected:
    void SetUp() override
    {
        app_ = std::make_unique<AccessibleApp>(kUserLocale);
        EnsureAutoRepeat(app_->session());
        app_->app().activate();
    }

    void TearDown() override
    {
        load_.reset();
        if (app_)
            app_->finish();
        app_.reset();
    }

    Panel waitForFocus(const std::string& button) const
    {
        const auto focused = [&](const AccessibleTree& tree) { return PanelOf(tree).focused == button; };
        return PanelOf(app_->reader().waitForTree("the focus on \"" + button + '"', focused, kStateTimeout));
    }

    // The panel once two readings a while apart agree.
    Panel waitForStillPanel() const
    {
        Panel last = PanelOf(app_->reader().tree());
        WaitFor("the panel to stay the same for " + std::to_string(kStillGap.count()) + " ms",
                [&] {
                    std::this_thread::sleep_for(kStillGap);
                    const Panel now = PanelOf(app_->reader().tree());
                    const bool still = now == last;
                    last = now;
                    return still;
                },
                kStateTimeout);
        return last;
    }

    std::unique_ptr<AccessibleApp> app_;
    std::unique_ptr<Subprocess> load_;
};

TEST_P(HeldKeyE2ETest, AHeldKeyClicksOnce)
{
    const HoldCase& row = GetParam();
    waitForFocus(kStart);
    for (const auto& [field, text] : row.fields)
        app_->reader().setText(kText, field, text);
    for (const std::string& key : row.approach)
        app_->app().pressKeys({key});
    waitForFocus(row.focusedBeforeTheHold);

    load_ = LoadEveryProcessor();
    const XSession& session = app_->session();
    session.xdotool({"keydown", row.held});
    std::this_thread::sleep_for(kHold);
    session.xdotool({"keyup", row.held});
    load_.reset();

    EXPECT_EQ(waitForStillPanel(), row.after);
}

// Return held on Auto with a bad interval: the error box opens at the first
// press, and neither the key's repeats nor its release close it. A fresh
// press of the key reads as the box's OK.
TEST_F(HeldKeyE2ETest, AKeyHeldAsTheErrorBoxOpensLeavesItOpen)
{
    constexpr auto kHeldOnAuto = 1300ms;
    const auto boxes = [](const AccessibleTree& tree) { return tree.withRole(kAlert).size(); };
    waitForFocus(kStart);
    app_->reader().setText(kText, kTimer, "bad");
    app_->app().pressKeys(kStartToAuto);
    waitForFocus(kAuto);

    load_ = LoadEveryProcessor();
    const XSession& session = app_->session();
    session.xdotool({"keydown", "Return"});
    app_->reader().waitForTree("the error box", [&](const AccessibleTree& tree) { return boxes(tree) == 1; },
                               kStateTimeout);
    std::this_thread::sleep_for(kHeldOnAuto);
    session.xdotool({"keyup", "Return"});
    load_.reset();

    // Long enough for the repeats queued behind the release to arrive.
    std::this_thread::sleep_for(kStillGap);
    EXPECT_EQ(boxes(app_->reader().tree()), 1u) << "the held key closed the box";
    app_->app().pressKeys({"Return"});
    app_->reader().waitForTree("the box closed by a fresh Return",
                               [&](const AccessibleTree& tree) { return boxes(tree) == 0; }, kStateTimeout);
}

INSTANTIATE_TEST_SUITE_P(Keys, HeldKeyE2ETest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
