// SPDX-License-Identifier: MIT
#pragma once

#include "platform/startup/HeldStartupMessages.h"
#include "platform/startup/NoDisplay.h"
#include "platform/startup/XServerLossAtStart.h"

#include <signal.h>

#include <optional>

namespace platform {

// Qt's start, from before the application object is made until the main
// window is shown. The environment is checked first: scale factors that
// would leave no window, a session bus that would not answer. Then, until
// Finish, a start that fails ends in one line and exit status 1 instead of
// Qt's plugin report and a core dump. From construction to destruction,
// SIGPIPE is ignored, and the loss of the X connection is one line.
class ToolkitStart {
public:
    ToolkitStart(int argc, char** argv);
    ~ToolkitStart();
    ToolkitStart(const ToolkitStart&) = delete;
    ToolkitStart& operator=(const ToolkitStart&) = delete;

    // The application object is made: the X server must still be there,
    // and from now on its loss is Qt's to handle. The connection that watched
    // it is closed before the program opens descriptors of its own.
    void PlatformUp();
    // The window is shown: what Qt said meanwhile goes out, and failures
    // but the X connection's loss are Qt's own again.
    void Finish();

private:
    struct sigaction previousPipeAction_ {};
    NoDisplayLine noDisplay_;
    std::optional<HeldStartupMessages> messages_;
    std::optional<XServerLossAtStart> serverLoss_;
};

}  // namespace platform
