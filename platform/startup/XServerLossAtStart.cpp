// SPDX-License-Identifier: MIT
#include "platform/startup/XServerLossAtStart.h"

#include "platform/startup/NoDisplay.h"
#include "platform/startup/RequestedPlatform.h"

#include <dlfcn.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// A server that goes away closes its clients' connections one after
// another: ours may close after the fault at Qt's end. One that is there
// answers in well under a millisecond.
constexpr int kAnswerGraceMs = 1000;
// Reads of what the server may have sent unasked before it went (a keyboard
// mapping's change) before the end of the connection shows.
constexpr int kMaxReads = 64;
// The X protocol's GetInputFocus: a request of one four-byte unit with a
// reply, in the connection's byte order, which xcb sets to the machine's.
constexpr std::uint8_t kGetInputFocus = 43;
// The X library Qt's X11 platform loads, by its soname.
constexpr const char* kXlib = "libX11.so.6";

enum class Read { Closed, Data, Nothing };

// Drains what is waiting on `fd`.
Read DrainWaiting(int fd)
{
    std::array<char, 256> buffer{};
    Read result = Read::Nothing;
    for (int reads = 0; reads < kMaxReads; ++reads) {
        const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n == 0)
            return Read::Closed;
        if (n > 0) {
            result = Read::Data;
            continue;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? result : Read::Closed;
    }
    return result;
}

}  // namespace

XServerLossAtStart* XServerLossAtStart::active_ = nullptr;

bool XServerLossAtStart::ServerGone(bool ask) const
{
    if (DrainWaiting(probeFd_) == Read::Closed)
        return true;
    if (!ask)
        return false;
    // Nothing else is ever sent on this connection, so it stands at a
    // request's start and no reply of xcb's own can be mistaken for this one.
    const std::uint16_t length = 1;
    std::array<std::uint8_t, 4> request{kGetInputFocus, 0, 0, 0};
    static_assert(sizeof length == 2);
    std::memcpy(&request[2], &length, sizeof length);
    if (::send(probeFd_, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0)
        return errno != EAGAIN && errno != EINTR;
    pollfd readable{probeFd_, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&readable, 1, kAnswerGraceMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && DrainWaiting(probeFd_) == Read::Closed;
}

void XServerLossAtStart::OnFault(int, siginfo_t* info, void*)
{
    const int savedErrno = errno;
    XServerLossAtStart* self = active_;
    // Positive codes are the kernel's, for a fault; kill() and its kin give
    // zero or less, and are no fault to look into.
    const bool fault = info != nullptr && info->si_code > 0;
    if (self != nullptr && fault && self->ServerGone(true))
        self->noDisplay_.Exit();
    if (self != nullptr)
        ::sigaction(SIGSEGV, &self->previousAction_, nullptr);
    // A fault's instruction runs again on return, under the handler that was
    // in place before; a sent signal is sent again for it.
    if (!fault)
        ::raise(SIGSEGV);
    errno = savedErrno;
}

int XServerLossAtStart::OnIoError(void*)
{
    if (active_ != nullptr)
        active_->noDisplay_.Exit();
    ::_exit(kNoDisplayStatus);
}

XServerLossAtStart::XServerLossAtStart(int argc, char** argv, const NoDisplayLine& noDisplay)
    : noDisplay_(noDisplay)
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
    probe_ = connection;
    probeFd_ = xcb_get_file_descriptor(probe_);
    active_ = this;
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGSEGV, &action, &previousAction_);
    // Kept loaded: Qt's platform plugin uses the same library.
    if (void* xlib = ::dlopen(kXlib, RTLD_NOW | RTLD_GLOBAL))
        setIoErrorHandler_ = reinterpret_cast<SetIoErrorHandler>(::dlsym(xlib, "XSetIOErrorHandler"));
    if (setIoErrorHandler_ != nullptr)
        previousIoErrorHandler_ = setIoErrorHandler_(OnIoError);
}

void XServerLossAtStart::ExitIfServerGone()
{
    if (probe_ != nullptr && ServerGone(false))
        noDisplay_.Exit();
}

XServerLossAtStart::~XServerLossAtStart()
{
    if (probe_ == nullptr)
        return;
    struct sigaction current {};
    ::sigaction(SIGSEGV, nullptr, &current);
    if (current.sa_sigaction == OnFault)
        ::sigaction(SIGSEGV, &previousAction_, nullptr);
    // Qt has put its own in place by now, unless it never opened its display.
    if (setIoErrorHandler_ != nullptr) {
        const IoErrorHandler current = setIoErrorHandler_(previousIoErrorHandler_);
        if (current != OnIoError)
            setIoErrorHandler_(current);
    }
    active_ = nullptr;
    xcb_disconnect(probe_);
    probe_ = nullptr;
    probeFd_ = -1;
}

}  // namespace platform
