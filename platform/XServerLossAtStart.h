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
};

}  // namespace platform
