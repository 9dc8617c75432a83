// SPDX-License-Identifier: MIT
#pragma once

#include "ErrorBoxProbe.h"

#include "platform/controls/Button.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// A shown window with a button whose handler fails after a first step.
class FailingButtonFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(300, 200);
        button_ = new platform::TButton(window_.get());
        button_->setGeometry(10, 10, 100, 30);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Clicks the button whose handler throws what `fail` throws.
    SeenBox clickFailing(const std::function<void()>& fail)
    {
        button_->OnClick = [this, fail](QObject*) {
            ++started_;
            fail();
            ++finished_;
        };
        return WatchErrorBox([this] { QTest::mouseClick(button_, Qt::LeftButton); });
    }

    std::unique_ptr<QWidget> window_;
    platform::TButton* button_ = nullptr;
    int started_ = 0;
    int finished_ = 0;
};

// The conversion's message for `text`, as the box shows it.
inline QString NotAnInteger(const QString& text)
{
    return QLatin1Char('\'') + text + QStringLiteral("' is not a valid integer value.");
}
