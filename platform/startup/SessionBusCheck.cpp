// SPDX-License-Identifier: MIT
#include "platform/startup/SessionBusCheck.h"

#include "platform/startup/StartupLine.h"

#include <dbus/dbus.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace platform {

namespace {

using namespace std::chrono_literals;

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport at all: D-Bus refuses it at once, without
// starting a bus or asking anyone.
constexpr const char* kNoBus = "disabled:";
// A bus answers its first call in well under a millisecond; this leaves room
// for a loaded machine.
constexpr auto kAnswerTimeout = 3s;

enum class Answer { Answered, Refused, Silent };

struct ConnectionCloser {
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};

struct PendingCallUnref {
    void operator()(DBusPendingCall* call) const { dbus_pending_call_unref(call); }
};

// The per-user bus at $XDG_RUNTIME_DIR/bus, where D-Bus looks when no address
// is set, before it would start a bus of its own.
std::string UserBusAddress()
{
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (runtimeDir == nullptr || *runtimeDir == '\0')
        return {};
    const std::string path = std::string(runtimeDir) + "/bus";
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode) || status.st_uid != ::getuid())
        return {};
    char* escaped = dbus_address_escape_value(path.c_str());
    if (escaped == nullptr)
        return {};
    std::string address = std::string("unix:path=") + escaped;
    dbus_free(escaped);
    return address;
}

// Connects to the bus and says hello, as every client first does, within
// kAnswerTimeout. D-Bus's own blocking call would wait without end for a bus
// that never takes part in the authentication, so this drives the
// connection itself up to the deadline.
Answer Probe(const std::string& address)
{
    DBusError error;
    dbus_error_init(&error);
    const std::unique_ptr<DBusConnection, ConnectionCloser> connection(
        dbus_connection_open_private(address.c_str(), &error));
    dbus_error_free(&error);
    if (!connection)
        return Answer::Refused;
    const std::unique_ptr<DBusMessage, MessageUnref> hello(dbus_message_new_method_call(
        DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello"));
    const auto timeout = std::chrono::duration_cast<std::chrono::milliseconds>(kAnswerTimeout);
    DBusPendingCall* sent = nullptr;
    if (!hello
        || !dbus_connection_send_with_reply(connection.get(), hello.get(), &sent, static_cast<int>(timeout.count()))
        || sent == nullptr)
        return Answer::Refused;
    const std::unique_ptr<DBusPendingCall, PendingCallUnref> pending(sent);

    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!dbus_pending_call_get_completed(pending.get())) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return Answer::Silent;
        // The reply completes the call only once dispatched. False once the
        // bus has closed the connection.
        if (!dbus_connection_read_write_dispatch(connection.get(), static_cast<int>(left.count())))
            return Answer::Refused;
    }
    const std::unique_ptr<DBusMessage, MessageUnref> reply(dbus_pending_call_steal_reply(pending.get()));
    return reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN ? Answer::Answered
                                                                                         : Answer::Refused;
}

}  // namespace

void AvoidUnansweringSessionBus(std::string_view programName)
{
    // D-Bus looks elsewhere only when the variable is missing; an empty one
    // it refuses at once.
    const char* set = std::getenv(kAddressVariable);
    const std::string address = set != nullptr ? std::string(set) : UserBusAddress();
    if (address.empty()) {
        if (set == nullptr)
            ::setenv(kAddressVariable, kNoBus, 1);
        return;
    }
    // A bus that refuses at once costs Qt no wait either: it goes on
    // without it as it always has.
    if (Probe(address) != Answer::Silent)
        return;
    WriteStartupLine(programName, "the D-Bus session bus at " + address
                                      + " does not answer; going on without it, out of screen readers' reach");
    ::setenv(kAddressVariable, kNoBus, 1);
}

}  // namespace platform
