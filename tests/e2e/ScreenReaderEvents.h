// SPDX-License-Identifier: MIT
#pragma once

#include "Subprocess.h"
#include "Wait.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// One AT-SPI event as a screen reader receives it.
struct AccessibleEvent {
    std::string type;  // "object:state-changed:showing", ...
    std::string role;  // of its source
    std::string name;
    int detail1 = 0;
    std::string application;
    // For a source with text, what a screen reader read of it as the event
    // came: the text, the first selection (-1, -1 for none), the caret and
    // the attribute run at offset 0.
    std::optional<std::string> text;
    std::pair<int, int> selection{-1, -1};
    int caret = -1;
    std::pair<int, int> run{-1, -1};
};

// The events of the given types that a screen reader would receive, from
// the moment of construction on, in the order they arrive; through
// tests/e2e/atspi_driver.py listening in the background. Failures throw
// std::runtime_error.
class ScreenReaderEvents {
public:
    // `environment`: the client environment that reaches the buses.
    ScreenReaderEvents(const Environment& environment, const std::vector<std::string>& types);
    ~ScreenReaderEvents();
    ScreenReaderEvents(const ScreenReaderEvents&) = delete;
    ScreenReaderEvents& operator=(const ScreenReaderEvents&) = delete;

    std::vector<AccessibleEvent> received() const;
    // Waits until an event from index `from` on satisfies `condition` and
    // returns its index; after `timeout` throws WaitTimedOut naming `what`.
    template <class Condition>
    std::size_t waitFor(const std::string& what, std::size_t from, Condition condition,
                        std::chrono::milliseconds timeout = std::chrono::seconds(15)) const
    {
        std::size_t found = 0;
        WaitFor(what, [&] {
            const std::vector<AccessibleEvent> events = received();
            for (std::size_t i = from; i < events.size(); ++i) {
                if (condition(events[i])) {
                    found = i;
                    return true;
                }
            }
            return false;
        }, timeout, std::chrono::milliseconds(50));
        return found;
    }

private:
    std::vector<std::string> lines() const;

    std::filesystem::path output_;
    std::unique_ptr<Subprocess> listener_;
};

}  // namespace e2e
