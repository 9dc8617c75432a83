// SPDX-License-Identifier: MIT
// The program's start whatever the D-Bus session bus does: one that takes
// connections and never answers costs a few seconds and one line, and
// without any bus nothing is started that outlives the program.

#include "AccessibilityBus.h"
#include "ProgramRun.h"
#include "Wait.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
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
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr auto kWindowTimeout = 30s;
constexpr auto kEndTimeout = 20s;
constexpr const char* kTitle = "Zorvi1";

// A Unix socket that accepts every connection and never says a word.
class SilentBus {
public:
    explicit SilentBus(const std::filesystem::path& path) : path_(path)
    {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener_, SOMAXCONN) != 0 || ::pipe2(stop_, O_CLOEXEC) != 0)
            throw std::runtime_error(std::string("silent bus: ") + std::strerror(errno));
        acceptor_ = std::thread([this] { acceptAll(); });
    }

    ~SilentBus()
    {
        ::close(stop_[1]);
        acceptor_.join();
        for (int fd : accepted_)
            ::close(fd);
        ::close(stop_[0]);
        ::close(listener_);
    }

    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    std::string address() const { return "unix:path=" + path_.string(); }

private:
    void acceptAll()
    {
        for (;;) {
            pollfd fds[2] = {{listener_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR)
                return;
            if (fds[1].revents != 0)
                return;
            if (fds[0].revents & POLLIN) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0)
                    accepted_.push_back(fd);
            }
        }
    }

    std::filesystem::path path_;
    int listener_ = -1;
    int stop_[2] = {-1, -1};
    std::vector<int> accepted_;
    std::thread acceptor_;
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

    const std::string errors = RunUntilClosed(session, environment);
    EXPECT_EQ(errors, "zorvi1: the D-Bus session bus at " + bus.address()
                          + " does not answer; going on without it, out of screen readers' reach\n");
}

INSTANTIATE_TEST_SUITE_P(Buses, SilentBusTest,
                         ::testing::Values(SilentBusCase{"Named", true}, SilentBusCase{"UsersOwn", false}),
                         [](const auto& info) { return std::string(info.param.name); });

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
