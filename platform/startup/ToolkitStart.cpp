// SPDX-License-Identifier: MIT
#include "platform/startup/ToolkitStart.h"

#include "platform/startup/RequestedPlatform.h"
#include "platform/startup/ScaleFactorCheck.h"
#include "platform/startup/SessionBusCheck.h"
#include "platform/startup/SocketRepaints.h"
#include "platform/startup/StartupLine.h"
#include "platform/startup/WaylandClientLog.h"

#include <string>

namespace platform {

namespace {

struct sigaction IgnorePipe()
{
    // A write to a display that has gone away, from Qt's first request on,
    // fails like any other loss of the display, which ends the program with
    // status 1, instead of killing the process with SIGPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction previous {};
    ::sigaction(SIGPIPE, &ignore, &previous);
    return previous;
}

}  // namespace

ToolkitStart::ToolkitStart(int argc, char** argv)
    : previousPipeAction_(IgnorePipe()), noDisplay_(ProgramName(argc > 0 ? argv[0] : nullptr))
{
    const std::string_view programName = ProgramName(argc > 0 ? argv[0] : nullptr);
    RefuseUnusableScaleFactors(programName);
    AvoidUnansweringSessionBus(programName);
    PreferSocketRepaints();
    messages_.emplace(noDisplay_, std::string(programName), RequestedPlatforms(argc, argv));
    if (FirstPlatform(argc, argv).starts_with(kWaylandPlatform))
        RouteWaylandClientLog();
    serverLoss_.emplace(argc, argv, noDisplay_);
}

ToolkitStart::~ToolkitStart()
{
    serverLoss_.reset();
    messages_.reset();
    ::sigaction(SIGPIPE, &previousPipeAction_, nullptr);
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
    messages_->Release();
}

}  // namespace platform
