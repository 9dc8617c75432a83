// SPDX-License-Identifier: MIT
// The program's start where no display can be had, on each of Qt's
// platforms, with a platform Qt does not have, with scale factors that would
// leave no window, and with a SIGSEGV sent while it starts; and ./run, which
// says what the program would before it builds.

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
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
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
                      NoDisplayCase{"WaylandWithoutRuntimeFolder", {{"QT_QPA_PLATFORM", "wayland"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnknownPlatformCase {
    const char* name;
    const char* platforms;
    bool display;
};

void PrintTo(const UnknownPlatformCase& row, std::ostream* out)
{
    *out << row.name;
}

class UnknownPlatformTest : public ::testing::TestWithParam<UnknownPlatformCase> {};

// A platform Qt does not have is named, with those it has, in one line,
// whether a display is there or not: the display is not what failed.
TEST_P(UnknownPlatformTest, IsNamedWithTheOnesQtHas)
{
    const TempDir runtime("zorvi1-runtime");
    std::optional<XSession> session;
    Environment environment = WithoutDisplay(runtime.path(), {{"QT_QPA_PLATFORM", GetParam().platforms}});
    if (GetParam().display) {
        session.emplace();
        environment["DISPLAY"] = session->displayName();
    }
    const NoDisplayEnd end = StartWithout(environment);
    EXPECT_EQ(end.status, kNoDisplayStatus) << end.errors;
    EXPECT_EQ(LineCount(end.errors), 1u) << end.errors;
    EXPECT_EQ(end.errors.rfind(std::string("zorvi1: QT_QPA_PLATFORM=") + GetParam().platforms
                                   + ": Qt has no platform \"nonesuch\"; it has ",
                               0),
              0u)
        << end.errors;
    for (const char* platform : {"offscreen", "xcb"})
        EXPECT_NE(end.errors.find(platform), std::string::npos) << end.errors;
}

INSTANTIATE_TEST_SUITE_P(Platforms, UnknownPlatformTest,
                         ::testing::Values(UnknownPlatformCase{"WithADisplay", "nonesuch", true},
                                           UnknownPlatformCase{"WithoutADisplay", "nonesuch", false},
                                           UnknownPlatformCase{"BeforeOneWithoutADisplay", "nonesuch;xcb", false}),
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

struct ScaleFactorCase {
    const char* name;
    Environment extra;
    // The start of the one line that refuses it.
    std::string line;
};

void PrintTo(const ScaleFactorCase& row, std::ostream* out)
{
    *out << row.name;
}

ScaleFactorCase Global(const char* name, const std::string& value)
{
    return {name, {{"QT_SCALE_FACTOR", value}}, "zorvi1: QT_SCALE_FACTOR=" + value + " is no scale factor"};
}

ScaleFactorCase PerScreen(const char* name, const std::string& value)
{
    return {name, {{"QT_SCREEN_SCALE_FACTORS", value}},
            "zorvi1: QT_SCREEN_SCALE_FACTORS=" + value + " is no list of screens' scale factors"};
}

class UnusableScaleFactorTest : public ::testing::TestWithParam<ScaleFactorCase> {};

// A scale factor that would leave no window, or that Qt would drop without
// a word, is refused in one line, and the window comes at its designed size.
TEST_P(UnusableScaleFactorTest, IsRefusedAndTheWindowComesAtScaleOne)
{
    XSession session;
    Environment environment{{"LANG", "C.UTF-8"}};
    for (const auto& [name, value] : GetParam().extra)
        environment[name] = value;
    App app(session, environment);
    EXPECT_EQ(app.frameRect().size(), kOuterSize);
    const std::string errors = app.errorOutput();
    EXPECT_EQ(LineCount(errors), 1u) << errors;
    EXPECT_EQ(errors.rfind(GetParam().line, 0), 0u) << errors;
    app.close();
    EXPECT_EQ(app.waitForExit(), std::optional<int>(0)) << app.errorOutput();
}

INSTANTIATE_TEST_SUITE_P(
    Factors, UnusableScaleFactorTest,
    ::testing::Values(Global("Zero", "0"), Global("Negative", "-1"), Global("Huge", "1e308"), Global("NaN", "nan"),
                      Global("Infinite", "inf"), Global("Tiny", "1e-9"), Global("Hexadecimal", "0x10"),
                      PerScreen("ScreenInfinite", "inf"), PerScreen("ScreenHuge", "1e308"),
                      PerScreen("ScreenTiny", "1e-9"), PerScreen("NamedScreenInfinite", "screen=inf"),
                      PerScreen("NamedScreenHuge", "screen=1e308"), PerScreen("NamedScreenTiny", "screen=1e-9"),
                      PerScreen("SecondScreenHuge", "1;1e308")),
    [](const auto& info) { return std::string(info.param.name); });

// Whether the process runs `program` now, past its exec.
bool Executes(pid_t pid, const std::filesystem::path& program)
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error) == program;
}

// A SIGSEGV sent while the program starts is no fault of the X server's
// loss: the program ends by it, wherever in the start it comes, and does
// not go on as if nothing had been sent.
TEST(SentSegvTest, EndsTheStartingProgram)
{
    constexpr int kRuns = 20;
    constexpr int kSegvStatus = 128 + SIGSEGV;
    XSession session;
    const std::filesystem::path programPath = std::filesystem::canonical(kProgramPath);
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    // The start, from exec to the window, takes about 70 ms here under the
    // sanitizers, longer on a slower machine.
    std::uniform_int_distribution<int> moment(0, 80);
    SCOPED_TRACE("seed " + std::to_string(seed));
    for (int run = 0; run < kRuns; ++run) {
        const auto delay = std::chrono::milliseconds(moment(random));
        SCOPED_TRACE("run " + std::to_string(run) + ", SIGSEGV after " + std::to_string(delay.count()) + " ms");
        // The address sanitizer's report of an asynchronous SIGSEGV can hang
        // on a lock that another thread holds; the signal's own end is what
        // is looked at here.
        Environment environment = session.clientEnvironment({{"LANG", "C.UTF-8"}});
        environment["ASAN_OPTIONS"] = environment["ASAN_OPTIONS"] + ":handle_segv=0";
        ProgramRun program(environment, "run" + std::to_string(run));
        // From its exec on: before it, the signal would hit this test's fork.
        WaitFor("the program's exec", [&] { return Executes(program.pid(), programPath); }, kEndTimeout, 1ms);
        std::this_thread::sleep_for(delay);
        ::kill(program.pid(), SIGSEGV);
        const int status = program.waitForEnd("the program to end after a SIGSEGV", kEndTimeout);
        const std::string errors = program.errorOutput();
        EXPECT_EQ(status, kSegvStatus) << errors;
        EXPECT_EQ(errors.find(kNoDisplayText), std::string::npos) << errors;
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace e2e
