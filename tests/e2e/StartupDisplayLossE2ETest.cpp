// SPDX-License-Identifier: MIT
// The X server dies at a random moment while the program starts: it ends
// with status 1 every time, never by a signal, and where it is the program
// that finds no display, with its one line alone; and when the server is
// ended early in the start, with one line and nothing before it.

#include "ProgramRun.h"
#include "Screenshot.h"
#include "Wait.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kLostDisplayStatus = 1;
constexpr int kFirstSignalStatus = 128;
constexpr int kRunsPerShard = 12;
constexpr int kShards = 4;
constexpr auto kServerStartTimeout = 20s;
constexpr auto kWindowTimeout = 30s;
constexpr auto kEndTimeout = 30s;
constexpr const char* kTitle = "Zorvi1";
constexpr const char* kNoDisplayLine = "zorvi1: no display could be opened";

// How long the program takes from its start to a viewable window here, now:
// the span in which the server is killed.
std::chrono::milliseconds StartupTime()
{
    XSession session;
    const auto started = std::chrono::steady_clock::now();
    ProgramRun program(session.clientEnvironment({{"LANG", "C.UTF-8"}}), "calibration");
    session.waitForWindow(kTitle, kWindowTimeout);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
}

// An Xvfb of the test's own, on a display number it picks itself. Once the
// server is killed its lock file is stale, and another server starting here,
// this run's or another's, would take the number while the program may still
// be on its way to it: the lock is made this process's before the kill, so
// that servers pass the number by until the test is done with it.
class DoomedServer {
public:
    DoomedServer()
    {
        server_ = StartXvfb({"-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"},
                            ArtifactDir() / "xvfb.log", displayName_);
    }

    // A killed server leaves its lock file and socket behind.
    ~DoomedServer()
    {
        server_->terminate();
        std::error_code ignored;
        std::filesystem::remove(lockPath(), ignored);
        std::filesystem::remove("/tmp/.X11-unix/X" + displayName_.substr(1), ignored);
    }
    DoomedServer(const DoomedServer&) = delete;
    DoomedServer& operator=(const DoomedServer&) = delete;

    const std::string& displayName() const { return displayName_; }

    void kill(int signal = SIGKILL)
    {
        holdLock();
        ::kill(server_->pid(), signal);
        server_->wait(kServerStartTimeout);
    }

private:
    std::string lockPath() const { return "/tmp/.X" + displayName_.substr(1) + "-lock"; }

    // An X server's lock file holds its holder's PID in ten characters and a
    // newline; a server that finds a living process there takes another number.
    void holdLock() const
    {
        char holder[16];
        std::snprintf(holder, sizeof holder, "%10d\n", int(getpid()));
        const std::string claim = lockPath() + ".held";
        std::ofstream(claim) << holder;
        std::filesystem::rename(claim, lockPath());
    }

    std::string displayName_;
    std::unique_ptr<Subprocess> server_;
};

// The caller's environment with the program sent to `server` alone, in X11.
Environment OnServer(const DoomedServer& server)
{
    Environment environment = CurrentEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR"})
        environment.erase(name);
    environment["DISPLAY"] = server.displayName();
    environment["LANG"] = "C.UTF-8";
    return environment;
}

class StartupDisplayLossTest : public ::testing::TestWithParam<int> {};

TEST_P(StartupDisplayLossTest, EndsWithStatusOneWheneverTheServerDies)
{
    const auto startup = StartupTime();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(0, startup.count());
    SCOPED_TRACE("seed " + std::to_string(seed) + ", start-up " + std::to_string(startup.count()) + " ms");

    for (int run = 0; run < kRunsPerShard; ++run) {
        const auto delay = std::chrono::milliseconds(moment(random));
        SCOPED_TRACE("run " + std::to_string(run) + ", server killed after " + std::to_string(delay.count())
                     + " ms");
        DoomedServer server;
        Environment environment = OnServer(server);
        ProgramRun program(environment, "run" + std::to_string(run));
        std::this_thread::sleep_for(delay);
        server.kill();
        const int status = program.waitForEnd("the program to end after its X server was killed", kEndTimeout);
        const std::string errors = program.errorOutput();
        EXPECT_LT(status, kFirstSignalStatus) << "ended by signal " << status - kFirstSignalStatus << ":\n" << errors;
        EXPECT_EQ(status, kLostDisplayStatus) << errors;
        EXPECT_EQ(SanitizerReports(errors), "");
        if (errors.find(kNoDisplayLine) != std::string::npos) {
            EXPECT_EQ(errors.rfind(kNoDisplayLine, 0), 0u) << "more than the one line:\n" << errors;
        }
        if (HasFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Shards, StartupDisplayLossTest, ::testing::Range(0, kShards));

std::size_t LineCount(const std::string& text)
{
    return std::size_t(std::count(text.begin(), text.end(), '\n'));
}

// Ended with SIGTERM from 20 ms after the program's exec until its window
// shows, while Qt's X11 platform opens its display and starts, the server's
// loss gives exactly one line: none of libX11's "XIO: fatal IO error" lines
// and none of Qt's before it.
TEST(EarlyDisplayLossTest, GivesOneLine)
{
    constexpr int kRuns = 40;
    constexpr long kEarliestMs = 20;
    const auto startup = StartupTime();
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<long> moment(kEarliestMs, std::max(kEarliestMs, long(startup.count())));
    SCOPED_TRACE("seed " + std::to_string(seed) + ", start-up " + std::to_string(startup.count()) + " ms");
    // Without a runtime folder Qt would add a line of its own about it.
    const TempDir runtime("zorvi1-runtime");
    for (int run = 0; run < kRuns; ++run) {
        const auto delay = std::chrono::milliseconds(moment(random));
        SCOPED_TRACE("run " + std::to_string(run) + ", server ended after " + std::to_string(delay.count())
                     + " ms");
        DoomedServer server;
        Environment environment = OnServer(server);
        environment["XDG_RUNTIME_DIR"] = runtime.path().string();
        // The leak checker's count of the suppressions it used is no line of the program's.
        environment["LSAN_OPTIONS"] = environment["LSAN_OPTIONS"] + ":print_suppressions=0";
        ProgramRun program(environment, "early" + std::to_string(run));
        std::this_thread::sleep_for(delay);
        server.kill(SIGTERM);
        const int status = program.waitForEnd("the program to end after its X server was ended", kEndTimeout);
        const std::string errors = program.errorOutput();
        EXPECT_EQ(status, kLostDisplayStatus) << errors;
        EXPECT_EQ(LineCount(errors), 1u) << errors;
        if (HasFailure())
            return;
    }
}

}  // namespace
}  // namespace e2e
