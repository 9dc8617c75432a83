// SPDX-License-Identifier: MIT
#include "AccessibleApp.h"

#include <gtest/gtest.h>

#include <iostream>

namespace e2e {

AccessibleApp::AccessibleApp(const Environment& environment, QSize screenSize)
{
    session_ = std::make_unique<XSession>(WindowManager::Bare, screenSize);
    bus_ = std::make_unique<AccessibilityBus>(*session_);
    // Qt switches its bridge on when the bus says so; the variable makes sure
    // it does not wait for the flag to change.
    Environment programEnvironment{{"QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1"}};
    programEnvironment.merge(bus_->clientEnvironment());
    for (const auto& [name, value] : environment)
        programEnvironment.insert_or_assign(name, value);
    app_ = std::make_unique<App>(*session_, programEnvironment);
    reader_ = std::make_unique<ScreenReader>(session_->clientEnvironment(bus_->clientEnvironment()),
                                             kApplicationName);
}

std::optional<int> AccessibleApp::close() const
{
    app_->close();
    return app_->waitForExit();
}

void AccessibleApp::finish() const
{
    if (app_->running()) {
        EXPECT_EQ(close(), std::optional<int>(0)) << "exit status after WM_DELETE_WINDOW";
    }
    if (::testing::Test::HasFailure())
        std::cerr << "program stderr:\n" << app_->errorOutput() << '\n';
}

}  // namespace e2e
