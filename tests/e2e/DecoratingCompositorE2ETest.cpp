// SPDX-License-Identifier: MIT
#include "E2EPaths.h"
#include "Layout.h"
#include "Screenshot.h"
#include "Subprocess.h"
#include "SwaySession.h"
#include "Wait.h"

#include <gtest/gtest.h>

#include <QRect>

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The program's Wayland app id, its desktop entry's name.
constexpr const char* kAppId = "org.zorvi1.Zorvi1";

// sway tells its clients nothing of the title bar and borders it draws
// around them, so the window cannot take the designed outer size; its client
// area is the layout's own, with no empty band beside it.
TEST(DecoratingCompositorE2ETest, UnderSwaysTitleBarTheClientAreaIsTheLayoutsOwn)
{
    std::unique_ptr<SwaySession> sway;
    try {
        sway = std::make_unique<SwaySession>();
    } catch (const SwayUnavailable& unavailable) {
        GTEST_SKIP() << unavailable.what();
    }
    Environment environment = sway->clientEnvironment();
    environment["LANG"] = "C.UTF-8";
    const auto errors = ArtifactDir() / "program-stderr.txt";
    Subprocess program({{kProgramPath}, environment, {}, errors, {}});

    std::optional<SwaySession::Window> window;
    WaitFor("the program's window on sway", [&] { return bool(window = sway->findWindow(kAppId)); },
            30s);
    // The first size sway shows may be the one before the program fitted it,
    // and the first place the one before sway framed it.
    const bool fitted = WaitUntil(
        [&] {
            window = sway->findWindow(kAppId);
            return window && window->client.size() == kSmallestClientSize &&
                   window->outer.contains(window->client, true);
        },
        10s);
    ASSERT_TRUE(window) << "the window went away";
    const std::string seen =
        "client " + RectText(window->client) + ", outer " + RectText(window->outer);
    std::cout << "sway: " << seen << '\n';
    EXPECT_TRUE(fitted) << seen;
    EXPECT_TRUE(window->outer.contains(window->client, true)) << "sway draws a title bar and borders";

    // Its exit status is not looked at: the leak checker finds the Wayland
    // client library's objects left at exit under this compositor.
    sway->closeWindow(kAppId);
    const bool ended = program.wait(20s).has_value();
    EXPECT_TRUE(ended) << "the program still runs after sway closed its window";
    if (!ended && program.saveStacks(ArtifactDir() / "program-stacks.txt"))
        std::cerr << "its stacks: " << (ArtifactDir() / "program-stacks.txt").string() << '\n';
    if (HasFailure()) {
        std::ifstream in(errors);
        std::cerr << "program stderr:\n"
                  << std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                  << "\nsway log:\n"
                  << sway->log() << '\n';
    }
}

}  // namespace
}  // namespace e2e
