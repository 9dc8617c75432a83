// SPDX-License-Identifier: MIT
// The program's start whatever the D-Bus session bus does: one that takes
// connections and never answers, one that answers only the first call, and
// a TCP listener that never accepts cost a few seconds and one line; a bus
// that dbus-launch advertises on the X display is found; without any bus
// nothing is started that outlives the program.

#include "AccessibilityBus.h"
#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "ProgramRun.h"
#include "ScreenReader.h"
#include "Wait.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <ostream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: its macros clash with the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kWindowTimeout = 30s;
constexpr auto kEndTimeout = 20s;
constexpr const char* kTitle = "Zorvi1";

// A listening Unix socket at `path`, and a pipe whose closing tells the
// thread serving it to stop: what the fake buses below share.
class UnixListener {
public:
    UnixListener(const std::filesystem::path& path, const char* what) : path_(path)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, SOMAXCONN) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
    }
    ~UnixListener()
    {
        stop();
        ::close(stop_[0]);
        ::close(listener_);
    }
    UnixListener(const UnixListener&) = delete;
    UnixListener& operator=(const UnixListener&) = delete;

    std::string address() const { return "unix:path=" + path_.string(); }
    int fd() const { return listener_; }
    int stopFd() const { return stop_[0]; }
    // Tells the serving thread to stop; join it before the listener goes.
    void stop()
    {
        if (stop_[1] >= 0)
            ::close(std::exchange(stop_[1], -1));
    }

private:
    std::filesystem::path path_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
};

// A Unix socket that accepts every connection and never says a word.
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path) : listener_(path, "silent bus")
    {
        acceptor_ = std::thread([this] { acceptAll(); });
    }

    ~SilentBus()
    {
        listener_.stop();
        acceptor_.join();
        for (int fd : accepted_)
            ::close(fd);
    }

    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    std::string address() const { return listener_.address(); }

private:
    void acceptAll()
    {
        for (;;) {
            pollfd fds[2] = {{listener_.fd(), POLLIN, 0}, {listener_.stopFd(), POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents != 0)
                return;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    accepted_.push_back(fd);
            }
        }
    }

    UnixListener listener_;
    std::vector<int> accepted_;
    std::thread acceptor_;
};

// A Unix socket bus that authenticates every client and answers its first
// call, Hello, and nothing after it: a bus that hangs once a client is on.
class HelloOnlyBus {
public:
    explicit HelloOnlyBus(const std::filesystem::path& path) : listener_(path, "hello-only bus")
    {
        server_ = std::thread([this] { serve(); });
    }

    ~HelloOnlyBus()
    {
        listener_.stop();
        server_.join();
        for (const Client& client : clients_)
            ::close(client.fd);
    }

    HelloOnlyBus(const HelloOnlyBus&) = delete;
    HelloOnlyBus& operator=(const HelloOnlyBus&) = delete;

    std::string address() const { return listener_.address(); }

private:
    enum class Stage { Authenticating, FirstCall, Mute };
    struct Client {
        int fd;
        Stage stage = Stage::Authenticating;
        std::string input;
    };

    static void Append32(std::string& out, std::uint32_t value)
    {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }

    static void Pad(std::string& out, std::size_t alignment)
    {
        while (out.size() % alignment != 0)
            out.push_back('\0');
    }

    // The method return of a Hello, in the machine's byte order: header
    // fields REPLY_SERIAL, DESTINATION and SIGNATURE "s", the unique name.
    static std::string HelloReply(std::uint32_t serial)
    {
        const std::string name = ":1.1";
        std::string body;
        Append32(body, std::uint32_t(name.size()));
        body += name;
        body.push_back('\0');
        std::string fields;
        const auto field = [&](char code, char type) {
            while ((16 + fields.size()) % 8 != 0)
                fields.push_back('\0');
            fields += {code, 1, type, '\0'};
        };
        field(5, 'u');
        Append32(fields, serial);
        field(6, 's');
        Append32(fields, std::uint32_t(name.size()));
        fields += name;
        fields.push_back('\0');
        field(8, 'g');
        fields += {1, 's', '\0'};
        std::string message{std::endian::native == std::endian::little ? 'l' : 'B', 2, 1, 1};
        Append32(message, std::uint32_t(body.size()));
        Append32(message, 1);
        Append32(message, std::uint32_t(fields.size()));
        message += fields;
        Pad(message, 8);
        return message + body;
    }

    static void Send(int fd, const std::string& text) { (void)!::send(fd, text.data(), text.size(), MSG_NOSIGNAL); }

    // Takes what a client sent; false once it has gone.
    static bool Read(Client& client)
    {
        char buffer[4096];
        const ssize_t n = ::recv(client.fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        if (client.stage == Stage::Mute)
            return true;
        client.input.append(buffer, std::size_t(n));
        while (client.stage == Stage::Authenticating) {
            if (!client.input.empty() && client.input.front() == '\0')
                client.input.erase(0, 1);
            const auto end = client.input.find("\r\n");
            if (end == std::string::npos)
                return true;
            const std::string line = client.input.substr(0, end);
            client.input.erase(0, end + 2);
            if (line.rfind("AUTH", 0) == 0)
                Send(client.fd, "OK 0123456789abcdef0123456789abcdef\r\n");
            else if (line == "BEGIN")
                client.stage = Stage::FirstCall;
            else
                Send(client.fd, "ERROR\r\n");
        }
        // The serial of the first call, the 32-bit word after the body's length.
        if (client.stage == Stage::FirstCall && client.input.size() >= 12) {
            std::uint32_t serial = 0;
            std::memcpy(&serial, client.input.data() + 8, sizeof serial);
            Send(client.fd, HelloReply(serial));
            client.stage = Stage::Mute;
            client.input.clear();
        }
        return true;
    }

    void serve()
    {
        for (;;) {
            std::vector<pollfd> fds{{listener_.fd(), POLLIN, 0}, {listener_.stopFd(), POLLIN, 0}};
            for (const Client& client : clients_)
                fds.push_back({client.fd, POLLIN, 0});
            if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents != 0)
                return;
            for (std::size_t i = clients_.size(); i-- > 0;) {
                if (fds[i + 2].revents != 0 && !Read(clients_[i])) {
                    ::close(clients_[i].fd);
                    clients_.erase(clients_.begin() + std::ptrdiff_t(i));
                }
            }
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(listener_.fd(), nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    clients_.push_back({fd, Stage::Authenticating, {}});
            }
        }
    }

    UnixListener listener_;
    std::vector<Client> clients_;
    std::thread server_;
};

// A TCP listener on the loopback that never accepts, its backlog filled:
// a connect() to it waits for the kernel's retries, about two minutes.
class FullBacklogListener {
public:
    FullBacklogListener()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, 0) != 0
            || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error(std::string("listener: ") + std::strerror(errno));
        port_ = ntohs(address.sin_port);
        // Connections until one no longer completes: the backlog is full.
        for (int attempt = 0; attempt < kMaxFillers; ++attempt) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            fillers_.push_back(fd);
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                continue;
            pollfd writable{fd, POLLOUT, 0};
            if (errno == EINPROGRESS && ::poll(&writable, 1, kFillTimeoutMs) == 0)
                return;
        }
        throw std::runtime_error("the listener's backlog never filled");
    }

    ~FullBacklogListener()
    {
        for (int fd : fillers_)
            ::close(fd);
        ::close(listener_);
    }

    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;

    std::string address() const { return "tcp:host=127.0.0.1,port=" + std::to_string(port_); }

private:
    static constexpr int kMaxFillers = 16;
    static constexpr int kFillTimeoutMs = 300;
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// Starts the program, waits for its window, closes it as a window manager
// would and returns its stderr, the exit status checked.
std::string RunUntilClosed(const XSession& session, const Environment& environment)
{
    ProgramRun program(environment);
    std::optional<XWindow> window;
    const bool settled = WaitUntil([&] { return bool(window = session.findWindow(kTitle)) || !program.running(); },
                                   kWindowTimeout);
    if (!window) {
        ADD_FAILURE() << (settled ? "the program ended without a window"
                                  : "no window \"" + std::string(kTitle) + "\" within "
                                        + std::to_string(kWindowTimeout.count()) + " s")
                      << "; its stderr:\n"
                      << program.errorOutput();
        return program.errorOutput();
    }
    session.sendDeleteWindow(*window);
    EXPECT_EQ(program.waitForEnd("the program to end after its window was closed", kEndTimeout), 0)
        << program.errorOutput();
    return program.errorOutput();
}

std::string NotAnsweringLine(const std::string& address)
{
    return "zorvi1: the D-Bus session bus at " + address
           + " does not answer; going on without it, out of screen readers' reach\n";
}

struct SilentBusCase {
    const char* name;
    // Found through DBUS_SESSION_BUS_ADDRESS, else as the user's bus in the
    // runtime folder.
    bool named;
};

void PrintTo(const SilentBusCase& row, std::ostream* out)
{
    *out << row.name;
}

class SilentBusTest : public ::testing::TestWithParam<SilentBusCase> {};

TEST_P(SilentBusTest, TheWindowComesAndOneLineSaysWhy)
{
    XSession session;
    const TempDir runtime("zorvi1-runtime");
    const SilentBus bus(runtime.path() / "bus");
    Environment environment = session.clientEnvironment({{"LANG", "C.UTF-8"}, {"XDG_RUNTIME_DIR", runtime.path()}});
    if (GetParam().named)
        environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    else
        environment.erase("DBUS_SESSION_BUS_ADDRESS");

    EXPECT_EQ(RunUntilClosed(session, environment), NotAnsweringLine(bus.address()));
}

INSTANTIATE_TEST_SUITE_P(Buses, SilentBusTest,
                         ::testing::Values(SilentBusCase{"Named", true}, SilentBusCase{"UsersOwn", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bus that answers Hello and then nothing holds Qt's next call for its 25 s;
// a TCP listener that never accepts holds the connection's connect() for
// minutes. Each is left out with the same line, and the window comes.
TEST(HangingBusTest, AnsweringOnlyHelloIsLeftOut)
{
    XSession session;
    const TempDir runtime("zorvi1-runtime");
    const HelloOnlyBus bus(runtime.path() / "hello-only");
    const Environment environment = session.clientEnvironment(
        {{"LANG", "C.UTF-8"}, {"XDG_RUNTIME_DIR", runtime.path()}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    EXPECT_EQ(RunUntilClosed(session, environment), NotAnsweringLine(bus.address()));
}

TEST(HangingBusTest, TcpListenerThatNeverAcceptsIsLeftOut)
{
    XSession session;
    const TempDir runtime("zorvi1-runtime");
    const FullBacklogListener bus;
    const Environment environment = session.clientEnvironment(
        {{"LANG", "C.UTF-8"}, {"XDG_RUNTIME_DIR", runtime.path()}, {"DBUS_SESSION_BUS_ADDRESS", bus.address()}});
    EXPECT_EQ(RunUntilClosed(session, environment), NotAnsweringLine(bus.address()));
}

// A bus that answers, with a screen reader's accessibility bus behind it, is
// taken without a word.
TEST(AnsweringBusTest, IsTakenWithoutALine)
{
    XSession session;
    const AccessibilityBus bus(session);
    Environment environment = bus.displayClientEnvironment();
    environment["LANG"] = "C.UTF-8";
    EXPECT_EQ(RunUntilClosed(session, environment), "");
}

// The machine's D-Bus id, as dbus-launch reads it.
std::string MachineId()
{
    for (const char* path : {"/var/lib/dbus/machine-id", "/etc/machine-id"}) {
        std::ifstream in(path);
        std::string id;
        if (std::getline(in, id) && !id.empty())
            return id;
    }
    throw std::runtime_error("no D-Bus machine id on this machine");
}

// A session bus advertised on the X display as `dbus-launch --autolaunch`
// does: a window of its own owns the selection
// _DBUS_SESSION_BUS_SELECTION_<user>_<machine id> and holds the address in
// its _DBUS_SESSION_BUS_ADDRESS property, for as long as this lives.
class BusAdvertisement {
public:
    BusAdvertisement(const XSession& session, const std::string& address) : display_(session.display())
    {
        const passwd* user = ::getpwuid(::getuid());
        if (user == nullptr)
            throw std::runtime_error("no user name");
        const std::string selection = std::string("_DBUS_SESSION_BUS_SELECTION_") + user->pw_name + "_" + MachineId();
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        XChangeProperty(display_, window_, XInternAtom(display_, "_DBUS_SESSION_BUS_ADDRESS", False), XA_STRING, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(address.data()), int(address.size()));
        XSetSelectionOwner(display_, XInternAtom(display_, selection.c_str(), False), window_, CurrentTime);
        XSync(display_, False);
    }

    ~BusAdvertisement()
    {
        XDestroyWindow(display_, window_);
        XSync(display_, False);
    }

    BusAdvertisement(const BusAdvertisement&) = delete;
    BusAdvertisement& operator=(const BusAdvertisement&) = delete;

private:
    _XDisplay* display_;
    XWindow window_ = 0;
};

// With neither DBUS_SESSION_BUS_ADDRESS nor a bus in the runtime folder, the
// bus that the X display advertises is the one libdbus would find: the
// program takes it, without a word, and a screen reader reaches it there.
TEST(AdvertisedBusTest, AScreenReaderReachesTheProgram)
{
    XSession session;
    const AccessibilityBus bus(session);
    const Environment busEnvironment = bus.clientEnvironment();
    const BusAdvertisement advertisement(session, busEnvironment.at("DBUS_SESSION_BUS_ADDRESS"));
    const TempDir runtime("zorvi1-runtime");
    Environment environment = session.clientEnvironment(
        {{"LANG", "C.UTF-8"}, {"XDG_RUNTIME_DIR", runtime.path()}, {"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}});
    environment.erase("DBUS_SESSION_BUS_ADDRESS");

    ProgramRun program(environment);
    const XWindow window = session.waitForWindow(kTitle, kWindowTimeout);
    const ScreenReader reader(session.clientEnvironment(busEnvironment), AccessibleApp::kApplicationName);
    EXPECT_NE(reader.tree().find(kPushButton, kStart), nullptr);
    session.sendDeleteWindow(window);
    EXPECT_EQ(program.waitForEnd("the program to end after its window was closed", kEndTimeout), 0)
        << program.errorOutput();
    EXPECT_EQ(program.errorOutput(), "");
}

// The processes whose parent is this one, by pid.
std::set<pid_t> Children()
{
    std::set<pid_t> children;
    const pid_t self = ::getpid();
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (!std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // pid (comm) state ppid ...; the command may hold spaces and parentheses.
        const auto close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == self)
            children.insert(pid_t(std::stoi(name)));
    }
    return children;
}

std::string CommandOf(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string command;
    std::getline(in, command);
    return command;
}

// Without a session bus, nothing that the program starts (D-Bus would start a
// bus of its own through dbus-launch) outlives it.
TEST(NoSessionBusTest, NothingOutlivesTheProgram)
{
    XSession session;
    const TempDir runtime("zorvi1-runtime");
    Environment environment = session.clientEnvironment({{"LANG", "C.UTF-8"}, {"XDG_RUNTIME_DIR", runtime.path()}});
    environment.erase("DBUS_SESSION_BUS_ADDRESS");
    // What the program leaves behind becomes ours.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const std::set<pid_t> before = Children();

    EXPECT_EQ(RunUntilClosed(session, environment), "");
    std::string leftBehind;
    for (pid_t pid : Children()) {
        if (before.count(pid) == 0) {
            leftBehind += std::to_string(pid) + " " + CommandOf(pid) + "\n";
            ::kill(pid, SIGKILL);
        }
    }
    EXPECT_EQ(leftBehind, "");
}

}  // namespace
}  // namespace e2e
