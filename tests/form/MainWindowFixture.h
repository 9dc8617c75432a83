#pragma once

#include "app/Form1.h"
#include "fern/FernState.h"

#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// A fresh main window for each test, shown and activated under the offscreen
// platform, with the program state back at zero.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        FernState = TFernState{};
        form_ = std::make_unique<TForm1>();
        Form1 = form_.get();
        form_->show();
        form_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
        ASSERT_TRUE(form_->HasActivated());
    }

    void TearDown() override
    {
        form_.reset();
        Form1 = nullptr;
        FernState = TFernState{};
    }

    TForm1& form() { return *form_; }

    // The colour value at a raster pixel.
    platform::TColor pixel(int column, int row) { return form_->Image1->Canvas().Pixel(column, row); }

private:
    std::unique_ptr<TForm1> form_;
};
