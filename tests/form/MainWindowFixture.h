// SPDX-License-Identifier: MIT
#pragma once

#include "ButtonState.h"
#include "tests/DesignedArea.h"
#include "ErrorBoxProbe.h"

#include "app/Form1.h"
#include "fern/FernState.h"
#include "fern/PlaneMapping.h"
#include "plot/Markers.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

// A number from the environment, for runs longer or shorter than the default.
inline long EnvironmentNumber(const char* name, long fallback)
{
    bool ok = false;
    const long value = qEnvironmentVariable(name).toLong(&ok, 0);
    return ok ? value : fallback;
}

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

    // The raster positions of the 21 pixels of the marker at a plane point,
    // on the raster or not.
    static std::set<std::pair<int, int>> markerPixels(double x, double y)
    {
        const PixelPosition centre = PlaneToPixel(x, y);
        std::set<std::pair<int, int>> pixels;
        for (const MarkerOffset& o : kMarkerOffsets)
            pixels.insert({centre.column + o.dx, centre.row + o.dy});
        return pixels;
    }

    ButtonState state()
    {
        const TForm1& f = *form_;
        if (!f.Button2->isEnabled() || !f.Button4->isEnabled()) {
            return ButtonState::Other;
        }
        const bool start = f.Button1->isEnabled();
        const bool transform = f.Button3->isEnabled();
        const bool automatic = f.autobutton->isEnabled();
        const bool timer = f.Timer1->Enabled();
        if (start && !transform && automatic && !timer) return ButtonState::Idle;
        if (!start && transform && !automatic && !timer) return ButtonState::Manual;
        if (!start && !transform && !automatic && timer) return ButtonState::Auto;
        if (!start && !transform && automatic && !timer) return ButtonState::AutoFailed;
        return ButtonState::Other;
    }

    void click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Clicks `button`; the error box it raises is read and closed with OK.
    SeenBox clickExpectingErrorBox(QWidget* button)
    {
        return WatchErrorBox([&] { click(button); });
    }

    // Puts the program into a state by real clicks.
    void enter(ButtonState target)
    {
        TForm1& f = *form_;
        switch (target) {
        case ButtonState::Idle: click(f.Button2); break;
        case ButtonState::Manual: click(f.Button2); click(f.Button1); break;
        case ButtonState::Auto:
            click(f.Button2);
            f.iter_edit->setText(QStringLiteral("15"));
            f.Edit2->setText(QStringLiteral("0"));  // never ticks
            click(f.autobutton);
            break;
        case ButtonState::AutoFailed:
            click(f.Button2);
            f.iter_edit->setText(QStringLiteral("15"));
            f.Edit2->setText(QStringLiteral("soon"));
            clickExpectingErrorBox(f.autobutton);
            break;
        case ButtonState::Other: break;
        }
        ASSERT_EQ(state(), target);
    }

private:
    std::unique_ptr<TForm1> form_;
};
