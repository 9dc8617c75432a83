// SPDX-License-Identifier: MIT
#pragma once

#include "App.h"
#include "AreaPixels.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <utility>

namespace e2e {

// The program in an X server of the test's own, started by `start`; a
// failed test shows what the program wrote to stderr.
template <class Param>
class ProgramInSessionFixture : public ::testing::TestWithParam<Param> {
protected:
    void start(std::unique_ptr<XSession> session)
    {
        session_ = std::move(session);
        app_ = std::make_unique<App>(*session_, kUserLocale);
    }

    void TearDown() override
    {
        if (::testing::Test::HasFailure() && app_)
            std::cerr << "program stderr:\n" << app_->errorOutput() << '\n';
        app_.reset();
        session_.reset();
    }

    std::unique_ptr<XSession> session_;
    std::unique_ptr<App> app_;
};

// The program in a fresh X server, with or without a window manager, just
// started: its window is viewable.
class StartedProgramFixture : public ProgramInSessionFixture<WindowManager> {
protected:
    void SetUp() override { start(std::make_unique<XSession>(GetParam())); }
};

// The same, its drawing area black and its window holding the focus.
class ProgramFixture : public StartedProgramFixture {
protected:
    void SetUp() override
    {
        StartedProgramFixture::SetUp();
        app_->waitForScreenshot("a black drawing area", AreaIsBlack, std::chrono::seconds(30));
        app_->activate();
    }
};

}  // namespace e2e
