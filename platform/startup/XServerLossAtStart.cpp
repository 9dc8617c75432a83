// SPDX-License-Identifier: MIT
#include "platform/startup/XServerLossAtStart.h"

#include "platform/startup/NoDisplay.h"
#include "platform/startup/RequestedPlatform.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>

#include <xcb/xcb.h>

namespace platform {

namespace {

// A server that goes away closes its clients' connections one after
// another: the fault may come from Qt's end before ours has closed.
constexpr int kClosingGraceMs = 1000;
// Reads of what the server may have sent unasked before it went (a keyboard
// mapping's change) before the end of the connection shows.
constexpr int kMaxReads = 64;

xcb_connection_t* probe = nullptr;
int probeFd = -1;
struct sigaction previousAction {};

// Whether the server has closed our connection, waiting up to `graceMs`
// for that when it has not yet. Only calls that are safe in a signal
// handler.
bool ServerGone(int graceMs)
{
    std::array<char, 256> buffer{};
    for (int reads = 0; reads < kMaxReads; ++reads) {
        const ssize_t n = ::recv(probeFd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n == 0)
            return true;
        if (n > 0 || errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return true;
        pollfd readable{probeFd, POLLIN, 0};
        if (::poll(&readable, 1, graceMs) == 0)
            return false;
    }
    return false;
}

void OnFault(int, siginfo_t*, void*)
{
    const int savedErrno = errno;
    if (ServerGone(kClosingGraceMs))
        ExitForNoDisplay();
    // The faulting instruction runs again on return, under the handler that
    // was in place before.
    ::sigaction(SIGSEGV, &previousAction, nullptr);
    errno = savedErrno;
}

}  // namespace

XServerLossAtStart::XServerLossAtStart(int argc, char** argv)
{
    if (FirstPlatform(argc, argv) != kX11Platform)
        return;
    // Null: the DISPLAY variable, as Qt's own connection takes it.
    xcb_connection_t* connection = xcb_connect(QtOptionValue(argc, argv, "-display"), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        // Qt finds no server either, and says so through its messages.
        xcb_disconnect(connection);
        return;
    }
    probe = connection;
    probeFd = xcb_get_file_descriptor(probe);
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, &previousAction);
}

void XServerLossAtStart::ExitIfServerGone()
{
    if (probe != nullptr && ServerGone(0))
        ExitForNoDisplay();
}

XServerLossAtStart::~XServerLossAtStart()
{
    if (probe == nullptr)
        return;
    struct sigaction current {};
    ::sigaction(SIGSEGV, nullptr, &current);
    if (current.sa_sigaction == OnFault)
        ::sigaction(SIGSEGV, &previousAction, nullptr);
    xcb_disconnect(probe);
    probe = nullptr;
    probeFd = -1;
}

}  // namespace platform
