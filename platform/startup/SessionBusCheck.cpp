// SPDX-License-Identifier: MIT
#include "platform/startup/SessionBusCheck.h"

#include "platform/startup/StartupLine.h"

#include <dbus/dbus.h>
#include <xcb/xcb.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>

namespace platform {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kAddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of no transport at all: D-Bus refuses it at once, without
// starting a bus or asking anyone.
constexpr const char* kNoBus = "disabled:";
// A bus answers a call in well under a millisecond; this leaves room for a
// loaded machine, and the window still comes within a few seconds.
constexpr auto kAnswerTimeout = 3s;
// What Qt's screen-reader bridge asks the session bus on the main thread
// while the program starts (Qt 6.4.2, QDBusConnection::sessionBus() and
// linuxaccessibility/dbusconnection.cpp), each call waiting up to libdbus
// 1.14's default of 25 s: Hello, NameHasOwner("org.a11y.Bus"), and where
// that has an owner the Status properties ScreenReaderEnabled and
// IsEnabled. The probe asks the same. SessionBusE2ETest's bus that answers
// only Hello holds the window back for 25 s without the later calls.
constexpr const char* kAccessibilityService = "org.a11y.Bus";
constexpr const char* kAccessibilityPath = "/org/a11y/bus";
constexpr const char* kStatusInterface = "org.a11y.Status";
constexpr const char* kProperties = "org.freedesktop.DBus.Properties";
// Where `dbus-launch --autolaunch` (dbus-x11 1.14) advertises the bus it
// started: the X selection _DBUS_SESSION_BUS_SELECTION_<user>_<machine id>
// is owned by a window whose _DBUS_SESSION_BUS_ADDRESS property holds it.
constexpr const char* kSelectionPrefix = "_DBUS_SESSION_BUS_SELECTION_";
constexpr const char* kAddressProperty = "_DBUS_SESSION_BUS_ADDRESS";
constexpr std::uint32_t kMaxAddressWords = 1024;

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
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

struct PendingCallUnref {
    void operator()(DBusPendingCall* call) const { dbus_pending_call_unref(call); }
};

struct FreeDeleter {
    void operator()(void* memory) const { std::free(memory); }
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

xcb_atom_t Atom(xcb_connection_t* connection, const std::string& name)
{
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The bus that dbus-launch advertises on the X display of DISPLAY, the one
// libdbus would find through it; empty where none is.
std::string AdvertisedBusAddress()
{
    const char* display = std::getenv("DISPLAY");
    const passwd* user = ::getpwuid(::getuid());
    DBusError error;
    dbus_error_init(&error);
    char* machineId = dbus_try_get_local_machine_id(&error);
    dbus_error_free(&error);
    if (display == nullptr || *display == '\0' || user == nullptr || machineId == nullptr) {
        dbus_free(machineId);
        return {};
    }
    const std::string selectionName = std::string(kSelectionPrefix) + user->pw_name + "_" + machineId;
    dbus_free(machineId);
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    std::string address;
    if (xcb_connection_has_error(connection) == 0) {
        const xcb_atom_t selection = Atom(connection, selectionName);
        const xcb_atom_t property = Atom(connection, kAddressProperty);
        const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> owner(
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
        if (selection != XCB_ATOM_NONE && property != XCB_ATOM_NONE && owner && owner->owner != XCB_WINDOW_NONE) {
            const std::unique_ptr<xcb_get_property_reply_t, FreeDeleter> value(xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, owner->owner, property, XCB_ATOM_STRING, 0, kMaxAddressWords),
                nullptr));
            if (value && value->format == 8 && value->bytes_after == 0) {
                const auto* text = static_cast<const char*>(xcb_get_property_value(value.get()));
                address.assign(text, static_cast<std::size_t>(xcb_get_property_value_length(value.get())));
                address = address.substr(0, address.find('\0'));
            }
        }
    }
    xcb_disconnect(connection);
    return address;
}

// Sends `call` and waits for its reply until `deadline`, driving the
// connection itself: D-Bus's own blocking call would wait without end for a
// bus that never takes part in the authentication. Null when none came.
Message Call(DBusConnection* connection, DBusMessage* call, Clock::time_point deadline, bool* closed)
{
    const auto left = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    };
    DBusPendingCall* sent = nullptr;
    if (call == nullptr || left() <= 0
        || !dbus_connection_send_with_reply(connection, call, &sent, static_cast<int>(left())) || sent == nullptr) {
        *closed = true;
        return nullptr;
    }
    const std::unique_ptr<DBusPendingCall, PendingCallUnref> pending(sent);
    while (!dbus_pending_call_get_completed(pending.get())) {
        if (left() <= 0)
            return nullptr;
        // The reply completes the call only once dispatched. False once the
        // bus has closed the connection.
        if (!dbus_connection_read_write_dispatch(connection, static_cast<int>(left()))) {
            *closed = true;
            return nullptr;
        }
    }
    return Message(dbus_pending_call_steal_reply(pending.get()));
}

bool IsReturn(const Message& reply)
{
    return reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
}

Message BusCall(const char* method, const char* argument)
{
    Message call(dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, method));
    if (call && argument != nullptr)
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &argument, DBUS_TYPE_INVALID);
    return call;
}

Message StatusGet(const char* property)
{
    Message call(dbus_message_new_method_call(kAccessibilityService, kAccessibilityPath, kProperties, "Get"));
    if (call)
        dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &kStatusInterface, DBUS_TYPE_STRING, &property,
                                 DBUS_TYPE_INVALID);
    return call;
}

// Asks the bus what Qt will ask it, each reply by `deadline`. An error reply
// is an answer too: Qt goes on from it as from any other.
Answer Probe(const std::string& address, Clock::time_point deadline)
{
    DBusError error;
    dbus_error_init(&error);
    const std::unique_ptr<DBusConnection, ConnectionCloser> connection(
        dbus_connection_open_private(address.c_str(), &error));
    dbus_error_free(&error);
    if (!connection)
        return Answer::Refused;
    bool closed = false;
    const auto answered = [&](const Message& reply) { return reply != nullptr || closed; };
    const Message hello = Call(connection.get(), BusCall("Hello", nullptr).get(), deadline, &closed);
    if (!IsReturn(hello))
        return answered(hello) ? Answer::Refused : Answer::Silent;
    const Message owner = Call(connection.get(), BusCall("NameHasOwner", kAccessibilityService).get(), deadline,
                               &closed);
    dbus_bool_t hasOwner = false;
    if (!IsReturn(owner)
        || !dbus_message_get_args(owner.get(), nullptr, DBUS_TYPE_BOOLEAN, &hasOwner, DBUS_TYPE_INVALID))
        return answered(owner) ? Answer::Answered : Answer::Silent;
    if (!hasOwner)
        return Answer::Answered;
    for (const char* property : {"ScreenReaderEnabled", "IsEnabled"}) {
        if (!answered(Call(connection.get(), StatusGet(property).get(), deadline, &closed)))
            return Answer::Silent;
    }
    return Answer::Answered;
}

// The probe on a thread of its own, given up at the deadline: libdbus 1.14
// opens a connection with a blocking connect() that has no deadline of its
// own, and a TCP listener whose backlog is full holds it for about two
// minutes. A thread given up on ends by itself once connect() does.
Answer ProbeWithin(const std::string& address)
{
    const auto deadline = Clock::now() + kAnswerTimeout;
    auto answer = std::make_shared<std::promise<Answer>>();
    std::future<Answer> result = answer->get_future();
    std::thread([address, deadline, answer = std::move(answer)] { answer->set_value(Probe(address, deadline)); })
        .detach();
    return result.wait_until(deadline + 100ms) == std::future_status::ready ? result.get() : Answer::Silent;
}

}  // namespace

void AvoidUnansweringSessionBus(std::string_view programName)
{
    // D-Bus looks elsewhere only when the variable is missing; an empty one
    // it refuses at once.
    const char* set = std::getenv(kAddressVariable);
    std::string address = set != nullptr ? std::string(set) : UserBusAddress();
    bool advertised = false;
    if (address.empty() && set == nullptr) {
        address = AdvertisedBusAddress();
        advertised = !address.empty();
    }
    if (address.empty()) {
        if (set == nullptr)
            ::setenv(kAddressVariable, kNoBus, 1);
        return;
    }
    // A bus that refuses at once costs Qt no wait either: it goes on
    // without it as it always has.
    if (ProbeWithin(address) != Answer::Silent) {
        // Named, so that D-Bus takes it instead of running dbus-launch to
        // find it again.
        if (advertised)
            ::setenv(kAddressVariable, address.c_str(), 1);
        return;
    }
    WriteStartupLine(programName, "the D-Bus session bus at " + address
                                      + " does not answer; going on without it, out of screen readers' reach");
    ::setenv(kAddressVariable, kNoBus, 1);
}

}  // namespace platform
