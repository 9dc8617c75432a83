// SPDX-License-Identifier: MIT
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "Settle.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// 2026-12-22 12:00:00 UTC: the time of day the program seeds its generator from.
constexpr const char* kClockMilliseconds = "1797940800000";
constexpr int kTransformSteps = 5;
constexpr auto kClickTimeout = 15s;
// The x87 control word for 64-bit significands, rounding to nearest, every
// exception masked.
constexpr const char* kExactControlWord = "0x037f";

struct Walk {
    std::vector<QImage> windows;  // after start-up, Start, each Transform, Enough
    std::string finalControlWord;
};

std::string ReadLine(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// Starts the program through the shim, with the wall clock stopped, walks
// Start, the Transform steps and Enough, and closes it.
Walk WalkThroughTheShim(bool doublePrecision, const std::string& name)
{
    const std::filesystem::path report =
        std::filesystem::path(ZORVI1_E2E_ARTIFACTS) / ("control-word-" + name + ".txt");
    std::filesystem::create_directories(report.parent_path());
    std::filesystem::remove(report);

    Environment environment = kUserLocale;
    environment["LD_PRELOAD"] = ZORVI1_CONTROL_WORD_SHIM;
    environment["ZORVI1_SHIM_CLOCK_MS"] = kClockMilliseconds;
    environment["ZORVI1_SHIM_CONTROL_WORD_FILE"] = report.string();
    if (doublePrecision)
        environment["ZORVI1_SHIM_DOUBLE_PRECISION"] = "1";
    // A sanitized program wants its runtime first among the libraries; the
    // shim comes first here, and is harmless there.
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":verify_asan_link_order=0";

    XSession session(WindowManager::Bare);
    Walk walk;
    {
        App app(session, environment);
        app.waitForScreenshot("a black drawing area", AreaIsBlack, 30s);
        app.activate();
        const QRect client = ClientArea(app);
        walk.windows.push_back(WaitForStill(app, client));
        auto clickAndSettle = [&](const QRect& button, const std::string& step) {
            const QImage before = walk.windows.back();
            app.click(button.center());
            app.waitForScreenshot(step + " to change the window",
                                  [&](const QImage& shot) { return shot != before; }, kClickTimeout);
            walk.windows.push_back(WaitForStill(app, client));
            SaveArtifact(walk.windows.back(), name + "-" + step);
        };
        clickAndSettle(kStartButton, "start");
        for (int step = 1; step <= kTransformSteps; ++step)
            clickAndSettle(kTransformButton, "transform-" + std::to_string(step));
        clickAndSettle(kEnoughButton, "enough");

        app.close();
        const auto status = app.waitForExit();
        EXPECT_TRUE(status.has_value()) << "the program still runs after WM_DELETE_WINDOW";
        if (status) {
            EXPECT_EQ(*status, 0) << app.errorOutput();
        }
    }
    walk.finalControlWord = ReadLine(report);
    return walk;
}

// A program started with the x87 precision at 53 bits shows the very texts
// and pixels of one started as usual, and ends with the exact control word.
TEST(X87PrecisionE2ETest, ManualWalkIsExactWhateverPrecisionTheProgramInherits)
{
    const Walk usual = WalkThroughTheShim(false, "usual");
    ASSERT_FALSE(HasFailure());
    const Walk inherited = WalkThroughTheShim(true, "double-precision");
    ASSERT_FALSE(HasFailure());

    EXPECT_EQ(usual.finalControlWord, kExactControlWord);
    EXPECT_EQ(inherited.finalControlWord, kExactControlWord)
        << "the program keeps the 53-bit precision it inherited";
    ASSERT_EQ(inherited.windows.size(), usual.windows.size());
    for (std::size_t i = 0; i < usual.windows.size(); ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        EXPECT_EQ(inherited.windows[i], usual.windows[i]);
    }
}

}  // namespace
}  // namespace e2e
