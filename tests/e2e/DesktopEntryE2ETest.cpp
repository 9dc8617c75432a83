// SPDX-License-Identifier: MIT
#include "App.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace e2e {
namespace {

constexpr const char* kDesktopEntry = ZORVI1_DESKTOP_ENTRY;
constexpr const char* kStartupWMClassKey = "StartupWMClass=";

// The value of StartupWMClass in the desktop entry; empty when it has none.
std::string StartupWMClass()
{
    std::ifstream in(kDesktopEntry);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(kStartupWMClassKey, 0) == 0)
            return line.substr(std::char_traits<char>::length(kStartupWMClassKey));
    return {};
}

// An X desktop finds the menu entry, and so the icon and the name, of a
// window by its WM_CLASS; a Wayland compositor by its app id, which the
// Wayland tests check.
TEST(DesktopEntryE2ETest, TheWindowsClassIsTheOneTheDesktopEntryNames)
{
    const std::string expected = StartupWMClass();
    ASSERT_FALSE(expected.empty()) << kDesktopEntry << " names no StartupWMClass";
    XSession session;
    App app(session, kUserLocale);
    const auto windowClass = session.windowClass(app.window());
    ASSERT_TRUE(windowClass) << "the window has no WM_CLASS";
    EXPECT_EQ(windowClass->first, expected);
    EXPECT_EQ(windowClass->second, expected);
}

}  // namespace
}  // namespace e2e
