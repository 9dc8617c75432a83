// SPDX-License-Identifier: MIT
// The X server dies at a random moment while the program starts: it ends
// with status 1 every time, never by a signal, and where it is the program
// that finds no display, with its one line alone.

#include "ProgramRun.h"
#include "Wait.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <chrono>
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
        XSession session;
        ProgramRun program(session.clientEnvironment({{"LANG", "C.UTF-8"}}), "run" + std::to_string(run));
        std::this_thread::sleep_for(delay);
        session.killServer();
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

}  // namespace
}  // namespace e2e
