// SPDX-License-Identifier: MIT
#include "platform/startup/ToolkitStart.h"

#include "platform/startup/NoDisplay.h"
#include "platform/startup/RequestedPlatform.h"
#include "platform/startup/ScaleFactorCheck.h"
#include "platform/startup/SessionBusCheck.h"
#include "platform/startup/SocketRepaints.h"
#include "platform/startup/StartupLine.h"
#include "platform/startup/WaylandClientLog.h"

#include <csignal>

namespace platform {

ToolkitStart::ToolkitStart(int argc, char** argv)
{
    // A write to a display that has gone away, from Qt's first request on,
    // fails like any other loss of the display, which ends the program with
    // status 1, instead of killing the process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string_view programName = ProgramName(argc > 0 ? argv[0] : nullptr);
    PrepareNoDisplayLine(programName);
    RefuseUnusableScaleFactor(programName);
    AvoidUnansweringSessionBus(programName);
    PreferSocketRepaints();
    messages_.emplace();
    if (FirstPlatform(argc, argv).starts_with(kWaylandPlatform))
        RouteWaylandClientLog();
    serverLoss_.emplace(argc, argv);
}

void ToolkitStart::PlatformUp()
{
    if (serverLoss_)
        serverLoss_->ExitIfServerGone();
    serverLoss_.reset();
}

void ToolkitStart::Finish()
{
    PlatformUp();
    messages_.reset();
}

}  // namespace platform
