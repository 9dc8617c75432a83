// SPDX-License-Identifier: MIT
#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "ScreenReader.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace e2e {
namespace {

using namespace std::chrono_literals;

constexpr int kTransforms = 4;
constexpr auto kLocaleTimeout = 30s;

// The fields that show computed reals, by accessible name.
const char* const kStartFields[] = {kStartX, kStartY};
const char* const kStepFields[] = {kPreviousX, kPreviousY, kRandomNumber, kResultX, kResultY};
const char* const kCoefficientFields[] = {"a11", "a12", "a21", "a22", "b1", "b2"};

struct LocaleCase {
    const char* name;    // for the test's name
    const char* lang;    // LANG of the program
    const char* source;  // the glibc locale source to compile, or nullptr
    char separator;      // the decimal separator the program must show
};

void PrintTo(const LocaleCase& locale, std::ostream* out)
{
    *out << locale.lang;
}

// Whether `text` is a real in general format with `separator`, as the
// program writes it: "-12", "0,75", "1.5E-7".
bool IsReal(const std::string& text, char separator)
{
    std::size_t at = 0;
    const auto skip = [&](char c) { return at < text.size() && text[at] == c && ++at; };
    const auto digits = [&] {
        const std::size_t start = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        return at > start;
    };
    skip('-');
    if (!digits())
        return false;
    if (skip(separator) && !digits())
        return false;
    if (skip('E')) {
        skip('-') || skip('+');
        if (!digits())
            return false;
    }
    return at == text.size();
}

// Builds the glibc locale into a folder of the test's own, for LOCPATH: the
// program then runs in the real locale whether or not the machine has it.
std::filesystem::path CompileLocale(const LocaleCase& locale)
{
    const auto folder = ArtifactDir() / "locales";
    std::filesystem::create_directories(folder);
    std::string output;
    RunCommand({"localedef", "-i", locale.source, "-f", "UTF-8", (folder / locale.lang).string()},
               CurrentEnvironment(), 60s, &output);
    // localedef may end with status 1 over mere warnings; what counts is the result.
    if (!std::filesystem::exists(folder / locale.lang / "LC_NUMERIC"))
        throw std::runtime_error(std::string("localedef could not build ") + locale.lang + ": " +
                                 output);
    return folder;
}

// The program's texts under the locale of LANG alone.
class LocaleE2ETest : public ::testing::TestWithParam<LocaleCase> {
protected:
    void SetUp() override
    {
        // The X session hands this process's environment on to the program.
        for (const char* name : {"LC_ALL", "LC_NUMERIC", "LOCPATH"})
            unsetenv(name);
        Environment environment{{"LANG", GetParam().lang}};
        if (GetParam().source) {
            locales_ = CompileLocale(GetParam());
            environment["LOCPATH"] = locales_.string();
        }
        app_ = std::make_unique<AccessibleApp>(environment);
    }

    void TearDown() override
    {
        if (app_)
            app_->finish();
        app_.reset();
        // A few megabytes each, and quick to make again.
        if (!locales_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(locales_, ignored);
        }
    }

    const ScreenReader& reader() const { return app_->reader(); }

    std::filesystem::path locales_;
    std::unique_ptr<AccessibleApp> app_;
};

TEST_P(LocaleE2ETest, RealsUseTheLocalesSeparatorAndCoefficientsAFullStop)
{
    const char separator = GetParam().separator;

    reader().press(kPushButton, kStart);
    AccessibleTree tree = reader().waitForTree(
        "the start point and an enabled Transform",
        [](const AccessibleTree& t) {
            const Accessible* transform = t.find(kPushButton, kTransform);
            return transform && transform->has("enabled") &&
                   !t.textOf(kText, kStartFields[1]).empty();
        },
        kLocaleTimeout);
    for (const char* field : kStartFields) {
        const std::string text = tree.textOf(kText, field);
        SCOPED_TRACE(std::string(field) + " \"" + text + "\"");
        EXPECT_TRUE(IsReal(text, separator));
    }

    // After every step the previous point is the one the step before ended on.
    std::vector<std::string> lastPoint{tree.textOf(kText, kStartFields[0]),
                                       tree.textOf(kText, kStartFields[1])};
    bool coefficientWithPoint = false;
    for (int step = 1; step <= kTransforms; ++step) {
        SCOPED_TRACE("after transform " + std::to_string(step));
        reader().press(kPushButton, kTransform);
        tree = reader().waitForTree(
            "the step count " + std::to_string(step),
            [&](const AccessibleTree& t) {
                return t.textOf(kText, kIterations) == std::to_string(step);
            },
            kLocaleTimeout);

        for (const char* field : kStepFields) {
            const std::string text = tree.textOf(kText, field);
            SCOPED_TRACE(std::string(field) + " \"" + text + "\"");
            EXPECT_TRUE(IsReal(text, separator));
        }
        // A random real in [0, 1) has a fraction but for one chance in 2^53.
        EXPECT_NE(tree.textOf(kText, kRandomNumber).find(separator), std::string::npos)
            << "\"" << tree.textOf(kText, kRandomNumber) << "\"";
        EXPECT_EQ(tree.textOf(kText, kPreviousX), lastPoint[0]);
        EXPECT_EQ(tree.textOf(kText, kPreviousY), lastPoint[1]);
        lastPoint = {tree.textOf(kText, kResultX), tree.textOf(kText, kResultY)};

        for (const char* field : kCoefficientFields) {
            const std::string text = tree.textOf(kText, field);
            SCOPED_TRACE(std::string(field) + " \"" + text + "\"");
            EXPECT_TRUE(IsReal(text, '.'));
            coefficientWithPoint = coefficientWithPoint || text.find('.') != std::string::npos;
        }
    }
    // Every map has a fractional coefficient.
    EXPECT_TRUE(coefficientWithPoint);
}

const LocaleCase kLocales[] = {
    {"ru_RU", "ru_RU.UTF-8", "ru_RU", ','},
    {"C", "C", nullptr, '.'},
    {"en_US", "en_US.UTF-8", "en_US", '.'},
};

INSTANTIATE_TEST_SUITE_P(Locales, LocaleE2ETest, ::testing::ValuesIn(kLocales),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
