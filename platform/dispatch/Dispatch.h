// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dispatch/Events.h"

#include <QString>
#include <chrono>
#include <exception>
#include <functional>
#include <vector>

class QObject;

namespace platform {

// Handlers are called through Dispatch, which shows what leaves them in the
// modal error box and lets nothing reach Qt. It sits beneath the controls and
// the application object, so that both can use it.

// The title of the error box: the executable's file name without folder, cut
// at its first full stop, letters after the first in lower case.
QString Title();
QString TitleFromExecutable(const QString& path);

// The error box's text: the message, plus "." when its last character sorts
// after "." by code point.
QString ErrorText(const QString& message);

// Shows the modal error box for an exception that left a handler.
void ShowException(const std::exception& error);

// How soon the changes a handler makes need to be shown. A prompt handler's
// are shown when it returns. A paced handler is one of a steady stream of
// calls, such as a timer's ticks, the next one expected within `period`: its
// changes may wait for the first call on or after the screen's next frame.
struct DispatchPace {
    std::chrono::milliseconds period{0};

    static constexpr DispatchPace Prompt() { return {}; }
    static constexpr DispatchPace Paced(std::chrono::milliseconds period) { return {period}; }
    constexpr bool IsPaced() const { return period.count() > 0; }
};

// Calls a handler; what leaves it is shown by the error box. Should even the
// box fail, what can still be shown is: the bare message in a box, or else a
// line on the standard error stream.
void Dispatch(const TNotifyEvent& handler, QObject* sender, DispatchPace pace = DispatchPace::Prompt());

// Hears, once, that the handler it asked about has returned: right after it
// returns or throws, before any error box for its failure is shown.
class HandlerReturnListener {
public:
    virtual void HandlerReturned(DispatchPace pace) = 0;

protected:
    HandlerReturnListener() = default;
    // Forgets every call still asked for.
    ~HandlerReturnListener();
    HandlerReturnListener(const HandlerReturnListener&) = delete;
    HandlerReturnListener& operator=(const HandlerReturnListener&) = delete;
};

class DispatchPrologue;

// The handlers that Dispatch runs now, innermost last, and the prologues that
// run before each. Dispatch uses the HandlerStack that lives now, the one
// made last where several do: the application object owns the program's, and
// a test's main makes its own. Dispatching with none alive is a fault of the
// caller.
class HandlerStack {
public:
    HandlerStack();
    ~HandlerStack();
    HandlerStack(const HandlerStack&) = delete;
    HandlerStack& operator=(const HandlerStack&) = delete;

    // The one that lives now, or null.
    static HandlerStack* current();

private:
    friend void Dispatch(const TNotifyEvent&, QObject*, DispatchPace);
    friend bool CallWhenHandlerReturns(HandlerReturnListener&);
    friend bool HandlerRunning();
    friend class HandlerReturnListener;
    friend class DispatchPrologue;
    struct Frame;
    class Running;

    Frame* innermostRunning() const;

    std::vector<const DispatchPrologue*> prologues_;
    std::vector<Frame*> frames_;
    HandlerStack* previous_;
};

// Whether a handler that Dispatch called has not yet returned.
bool HandlerRunning();

// Asks for one call of `listener` when the innermost handler that Dispatch
// runs now returns; false, asking nothing, when none runs. Asking again
// during the same handler still gives one call.
bool CallWhenHandlerReturns(HandlerReturnListener& listener);

// Runs `run` before every handler that Dispatch calls while it lives, nested
// ones included, with that handler's sender (through the HandlerStack that
// lives when it is made); what it throws is shown as the
// handler's failure and the handler does not run. Several may live at once:
// they run in the order they began, and each ends with its owner, in any order.
class DispatchPrologue {
public:
    using Run = std::function<void(QObject* sender)>;
    explicit DispatchPrologue(Run run);
    ~DispatchPrologue();
    DispatchPrologue(const DispatchPrologue&) = delete;
    DispatchPrologue& operator=(const DispatchPrologue&) = delete;

private:
    friend void Dispatch(const TNotifyEvent&, QObject*, DispatchPace);
    Run run_;
    HandlerStack& stack_;
};

}  // namespace platform
