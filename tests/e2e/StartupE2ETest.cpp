// SPDX-License-Identifier: MIT
// The program's start where no display can be had, on each of Qt's
// platforms, and with a scale factor that would leave no window; and ./run,
// which says what the program would before it builds.

#include "App.h"
#include "Layout.h"
#include "ProgramRun.h"
#include "Wait.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kNoDisplayStatus = 1;
constexpr int kTerminatedStatus = 128 + SIGTERM;
constexpr auto kEndTimeout = 60s;
constexpr auto kEventLoopTimeout = 60s;
constexpr auto kRunScriptTimeout = 60s;
constexpr const char* kNoDisplayText = "no display could be opened";
constexpr const char* kRunScript = ZORVI1_RUN_SCRIPT;
constexpr const char* kDisplayScript = ZORVI1_DISPLAY_SCRIPT;

// What Qt and libraries read to find a display, and what would send Qt to
// another platform.
const std::vector<std::string> kDisplayVariables{"DISPLAY",          "WAYLAND_DISPLAY", "WAYLAND_SOCKET",
                                                 "QT_QPA_PLATFORM",  "XDG_SESSION_TYPE", "XAUTHORITY",
                                                 "QT_SCALE_FACTOR",  "QT_SCREEN_SCALE_FACTORS"};

// This process's environment without any display, with a runtime folder
// of the test's own (or none) and `extra` on top.
Environment WithoutDisplay(const std::optional<std::filesystem::path>& runtimeDir, const Environment& extra = {})
{
    Environment environment = CurrentEnvironment();
    for (const auto& name : kDisplayVariables)
        environment.erase(name);
    environment.erase("XDG_RUNTIME_DIR");
    if (runtimeDir)
        environment["XDG_RUNTIME_DIR"] = runtimeDir->string();
    environment["LANG"] = "C.UTF-8";
    for (const auto& [name, value] : extra)
        environment[name] = value;
    return environment;
}

std::size_t LineCount(const std::string& text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

// The program started without a display: its status and what it said.
struct NoDisplayEnd {
    int status;
    std::string errors;
};

NoDisplayEnd StartWithout(const Environment& environment)
{
    ProgramRun program(environment);
    const int status = program.waitForEnd("the program to end without a display", kEndTimeout);
    return {status, program.errorOutput()};
}

void ExpectTheNoDisplayLine(const NoDisplayEnd& end)
{
    EXPECT_EQ(end.status, kNoDisplayStatus) << end.errors;
    EXPECT_EQ(LineCount(end.errors), 1u) << end.errors;
    EXPECT_EQ(end.errors.rfind(std::string("zorvi1: ") + kNoDisplayText, 0), 0u) << end.errors;
}

struct NoDisplayCase {
    const char* name;
    Environment extra;
    bool runtimeDir = true;
};

void PrintTo(const NoDisplayCase& row, std::ostream* out)
{
    *out << row.name;
}

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, EndsWithOneLineAndStatusOne)
{
    const TempDir runtime("zorvi1-runtime");
    ExpectTheNoDisplayLine(StartWithout(WithoutDisplay(
        GetParam().runtimeDir ? std::optional(runtime.path()) : std::nullopt, GetParam().extra)));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, NoDisplayTest,
    ::testing::Values(NoDisplayCase{"NothingSet", {}},
                      NoDisplayCase{"NoXServerAtDisplay", {{"DISPLAY", ":4095"}}},
                      NoDisplayCase{"X11Asked", {{"QT_QPA_PLATFORM", "xcb"}}},
                      NoDisplayCase{"WaylandWithoutCompositor", {{"QT_QPA_PLATFORM", "wayland"}}},
                      NoDisplayCase{"WaylandAtAnAbsentSocket",
                                    {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "wayland-absent"}}},
                      NoDisplayCase{"WaylandWithoutRuntimeFolder", {{"QT_QPA_PLATFORM", "wayland"}}, false},
                      NoDisplayCase{"UnknownPlatform", {{"QT_QPA_PLATFORM", "no-such-platform"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ./run in an environment without a display says the program's line, and
// nothing else: it builds nothing.
TEST(RunScriptTest, SaysTheProgramsLineBeforeItBuilds)
{
    const TempDir runtime("zorvi1-runtime");
    const Environment environment = WithoutDisplay(runtime.path());
    const NoDisplayEnd program = StartWithout(environment);
    ExpectTheNoDisplayLine(program);

    std::string output;
    const int status = RunCommand({"bash", kRunScript}, environment, kRunScriptTimeout, &output);
    EXPECT_EQ(status, kNoDisplayStatus) << output;
    EXPECT_EQ(output, program.errors);
}

struct DisplayCheckCase {
    const char* name;
    Environment extra;
    bool missing;
    // Whether the runtime folder holds a Wayland compositor's default socket.
    bool defaultWaylandSocket = false;
};

void PrintTo(const DisplayCheckCase& row, std::ostream* out)
{
    *out << row.name;
}

class DisplayCheckTest : public ::testing::TestWithParam<DisplayCheckCase> {};

// ./run's check stops only where the environment tells for sure.
TEST_P(DisplayCheckTest, TellsWhetherADisplayIsMissing)
{
    const TempDir runtime("zorvi1-runtime");
    int listener = -1;
    if (GetParam().defaultWaylandSocket) {
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = (runtime.path() / "wayland-0").string();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    const int status = RunCommand({"bash", "-c", std::string(". '") + kDisplayScript + "'; display_missing"},
                                  WithoutDisplay(runtime.path(), GetParam().extra), kRunScriptTimeout);
    if (listener >= 0)
        ::close(listener);
    EXPECT_EQ(status == 0, GetParam().missing) << "status " << status;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DisplayCheckTest,
    ::testing::Values(DisplayCheckCase{"NothingSet", {}, true},
                      DisplayCheckCase{"X11Asked", {{"QT_QPA_PLATFORM", "xcb"}}, true},
                      DisplayCheckCase{"WaylandAsked", {{"QT_QPA_PLATFORM", "wayland-egl"}}, true},
                      DisplayCheckCase{"DisplaysAskedWithOptions", {{"QT_QPA_PLATFORM", "wayland;xcb:nograb"}}, true},
                      DisplayCheckCase{"XServerNamed", {{"DISPLAY", ":0"}}, false},
                      DisplayCheckCase{"CompositorNamed", {{"WAYLAND_DISPLAY", "wayland-1"}}, false},
                      DisplayCheckCase{"CompositorAtItsDefaultSocket", {{"QT_QPA_PLATFORM", "wayland"}}, false, true},
                      DisplayCheckCase{"Offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}, false},
                      DisplayCheckCase{"OffscreenAfterX11", {{"QT_QPA_PLATFORM", "xcb;offscreen"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the process's main thread sleeps in poll(), as an event loop that
// waits for events does.
bool WaitsInPoll(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    const std::string channel{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return channel.find("poll") != std::string::npos;
}

class PlatformTest : public ::testing::TestWithParam<const char*> {};

// Qt's platforms that need no display: the program comes up, waits for
// events, and ends at SIGTERM as any process does, with nothing to report.
TEST_P(PlatformTest, RunsUntilTerminated)
{
    const TempDir runtime("zorvi1-runtime");
    ProgramRun program(WithoutDisplay(runtime.path(), {{"QT_QPA_PLATFORM", GetParam()}}));
    bool ended = false;
    WaitFor("the program's main thread to wait for events", [&] {
        ended = !program.running();
        return ended || WaitsInPoll(program.pid());
    }, kEventLoopTimeout);
    ASSERT_FALSE(ended) << "the program ended with status "
                        << program.waitForEnd("the program's status", kEndTimeout) << ":\n"
                        << program.errorOutput();
    EXPECT_EQ(program.terminate(), kTerminatedStatus) << program.errorOutput();
    EXPECT_EQ(SanitizerReports(program.errorOutput()), "");
}

INSTANTIATE_TEST_SUITE_P(Platforms, PlatformTest, ::testing::Values("offscreen", "minimal"),
                         [](const auto& info) { return std::string(info.param); });

class UnusableScaleFactorTest : public ::testing::TestWithParam<const char*> {};

// A scale factor that would leave no window is refused in one line, and the
// window comes at its designed size.
TEST_P(UnusableScaleFactorTest, IsRefusedAndTheWindowComesAtScaleOne)
{
    XSession session;
    App app(session, Environment{{"LANG", "C.UTF-8"}, {"QT_SCALE_FACTOR", GetParam()}});
    EXPECT_EQ(app.frameRect().size(), kOuterSize);
    const std::string errors = app.errorOutput();
    EXPECT_EQ(LineCount(errors), 1u) << errors;
    EXPECT_EQ(errors.rfind(std::string("zorvi1: QT_SCALE_FACTOR=") + GetParam() + " is no scale factor", 0), 0u)
        << errors;
    app.close();
    EXPECT_EQ(app.waitForExit(), std::optional<int>(0)) << app.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(Factors, UnusableScaleFactorTest,
                         ::testing::Values("0", "-1", "1e308", "nan", "inf", "1e-9"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), '-', 'm');
                             return "Factor" + name;
                         });

}  // namespace
}  // namespace e2e
