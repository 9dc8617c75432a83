// SPDX-License-Identifier: MIT
#pragma once

#include <signal.h>

#include <xcb/xcb.h>

namespace platform {

class NoDisplayLine;

// Qt 6.4.2's X11 platform, when the server goes away while it starts, reads
// replies that never came through null pointers (xcb 1.15 hands it none):
// QXcbScreen::updateColorSpaceAndEdid and QXcbScreen::setMonitor fault, and
// StartupDisplayLossTest ends by SIGSEGV in a few of its 48 runs without
// this. For that time this holds a connection of its own to the same
// server and the SIGSEGV handler: a fault while that connection shows the
// server gone ends the program as a display that could not be opened does.
// A fault with the server there costs one round trip on that connection
// before it goes on to the handler that was in place before; a SIGSEGV sent
// by kill() goes on to it at once.
// libX11 1.8.4, whose I/O error handler is the process's, not a display's,
// writes its "XIO: fatal IO error" lines and exits when the connection
// breaks inside XOpenDisplay, before Qt has put its own handler in place:
// until then, a handler of ours ends with the no-display line instead
// (StartupDisplayLossTest's early kills give two lines without it).
// Does nothing on other platforms. One at a time.
class XServerLossAtStart {
public:
    XServerLossAtStart(int argc, char** argv, const NoDisplayLine& noDisplay);
    ~XServerLossAtStart();
    XServerLossAtStart(const XServerLossAtStart&) = delete;
    XServerLossAtStart& operator=(const XServerLossAtStart&) = delete;

    // A server gone while Qt started may leave it without a screen, and
    // then its event loop ends at once with status 0 as if the window had
    // been closed: this ends the program with the no-display line instead.
    void ExitIfServerGone();

private:
    using IoErrorHandler = int (*)(void* display);
    using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler handler);

    static void OnFault(int signal, siginfo_t* info, void* context);
    static int OnIoError(void* display);
    // Whether the server has closed our connection. With `ask`, a server
    // that has not is asked for a reply and given up to a second for it or
    // for the close. Only calls that are safe in a signal handler.
    bool ServerGone(bool ask) const;

    const NoDisplayLine& noDisplay_;
    xcb_connection_t* probe_ = nullptr;
    int probeFd_ = -1;
    struct sigaction previousAction_ {};
    SetIoErrorHandler setIoErrorHandler_ = nullptr;
    IoErrorHandler previousIoErrorHandler_ = nullptr;

    // The one in place, for the signal handler.
    static XServerLossAtStart* active_;
};

}  // namespace platform
