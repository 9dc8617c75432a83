// SPDX-License-Identifier: MIT
#pragma once

#include "Subprocess.h"
#include "Wait.h"

#include <QRect>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// AT-SPI's names of the roles the tests look for.
constexpr const char* kPushButton = "push button";
constexpr const char* kText = "text";

// The number a field's text shows, written with a full stop; none for any
// other text.
std::optional<double> NumberIn(const std::string& text);

// One object of an application's accessible tree, as AT-SPI gives it.
struct Accessible {
    std::string role;  // AT-SPI's role name: "push button", "text", "label"
    std::string name;
    std::string description;
    std::vector<std::string> states;  // "enabled", "sensitive", "focused", ...
    std::optional<std::string> text;  // when it offers the Text interface
    std::optional<int> caret;         // the text cursor's offset, likewise
    std::vector<std::string> actions;
    std::optional<QRect> extents;     // on the desktop, in the screen's pixels
    int depth = 0;  // 1 for the application's windows

    bool has(const std::string& state) const;
};

// The accessible tree of an application at one moment, depth first.
struct AccessibleTree {
    std::string application;
    std::vector<Accessible> objects;

    std::vector<const Accessible*> withRole(const std::string& role) const;
    // The one object of that role and name; nullptr when there is none or
    // there are several.
    const Accessible* find(const std::string& role, const std::string& name) const;
    // The text of that one object; empty when it is missing or has no text.
    std::string textOf(const std::string& role, const std::string& name) const;
};

// A screen reader's view of one application, through tests/e2e/atspi_driver.py
// run by the system's Python with pyatspi. Failures throw std::runtime_error.
class ScreenReader {
public:
    // `environment`: the client environment that reaches the application's
    // buses; `application`: its accessible name.
    ScreenReader(Environment environment, std::string application);

    // What reaches the application's buses, for other clients of them.
    const Environment& environment() const { return environment_; }

    AccessibleTree tree() const;
    // Performs the press action of the one object of that role and name.
    void press(const std::string& role, const std::string& name) const;
    // The role and name of the object a screen reader finds at `point` on the
    // desktop, asked down to the deepest; empty strings when there is none.
    std::pair<std::string, std::string> hit(QPoint point) const;
    // Replaces the text of the one object of that role and name.
    void setText(const std::string& role, const std::string& name, const std::string& text) const;
    // Reads the tree until `condition(tree)` holds and returns a tree read
    // wholly after that; after `timeout` throws WaitTimedOut naming `what`.
    // A tree is read object by object over many calls, and a press lands a
    // little after its action returns, so the read that first satisfies the
    // condition may hold fields from before the change beside others from
    // after it. The read that follows it began after the change, and is the
    // one handed back if it satisfies the condition too.
    template <class Condition>
    AccessibleTree waitForTree(const std::string& what, Condition condition,
                               std::chrono::milliseconds timeout = std::chrono::seconds(10)) const
    {
        AccessibleTree last;
        bool heldBefore = false;
        WaitFor(what, [&] {
            const bool holds = condition(last = tree());
            const bool settled = holds && heldBefore;
            heldBefore = holds;
            return settled;
        }, timeout, std::chrono::milliseconds(50));
        return last;
    }

private:
    std::string run(const std::vector<std::string>& arguments) const;

    Environment environment_;
    std::string application_;
};

}  // namespace e2e
