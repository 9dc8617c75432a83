// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// While Qt's X11 platform starts, a server that goes away under it can make
// it read a reply that never came through a null pointer. For that time this
// holds a connection of its own to the same server, and a segmentation fault
// while that connection shows the server gone ends the program as a display
// that could not be opened does (ExitForNoDisplay). Any other fault goes to
// the handler that was in place before. Does nothing on other platforms.
// One at a time.
class XServerLossAtStart {
public:
    XServerLossAtStart(int argc, char** argv);
    ~XServerLossAtStart();
    XServerLossAtStart(const XServerLossAtStart&) = delete;
    XServerLossAtStart& operator=(const XServerLossAtStart&) = delete;

    // A server gone while Qt started may leave it without a screen, and
    // then its event loop ends at once with status 0 as if the window had
    // been closed: this ends the program as ExitForNoDisplay does instead.
    void ExitIfServerGone();
};

}  // namespace platform
