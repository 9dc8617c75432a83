// SPDX-License-Identifier: MIT
#include "AreaPixels.h"
#include "ProgramFixture.h"
#include "Screenshot.h"
#include "Settle.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QRect>

#include <chrono>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The fields a Transform step writes.
constexpr QRect kStepFields[] = {{560, 120, 57, 21}, {640, 120, 57, 21}, {632, 216, 73, 21},
                                 {536, 272, 41, 21}, {656, 296, 33, 21}, {552, 368, 57, 21},
                                 {632, 368, 57, 21}, kIterEdit};

constexpr int kTransformSteps = 3;
// A step can carry the point off the drawing area, hiding its marker; such a
// walk proves little, so it is cleared and walked again.
constexpr int kWalkAttempts = 4;
// Enough before any walk marks the plane point (0, 0): column 250, one row
// below the area.
constexpr AreaPixel kPlaneOrigin{250, 500};
constexpr auto kQuietTime = 1000ms;
constexpr auto kQuietPoll = 100ms;
constexpr auto kClickTimeout = 15s;

class ManualWalkE2ETest : public ProgramFixture {
protected:
    void clickInside(const QRect& button) { app_->click(button.center()); }

    // Clicks `button`, waits until `witness` (a part of the window the click
    // always changes) looks different and the drawing area has settled, and
    // returns the drawing area.
    QImage clickAndSettle(const QRect& button, const QRect& witness)
    {
        const QImage before = app_->screenshot().copy(witness);
        clickInside(button);
        app_->waitForScreenshot("the click to change the window",
                                [&](const QImage& shot) { return shot.copy(witness) != before; },
                                kClickTimeout);
        return WaitForStill(*app_, kDrawingArea);
    }

    // Start, the Transform steps and Enough on a black area, each picture
    // checked against the one before. `visible` tells whether every aqua
    // marker showed.
    void walk(bool& visible)
    {
        visible = false;
        QImage before = DrawingAreaOf(app_->screenshot());
        QImage shot = clickAndSettle(kStartButton, kTransformButton);
        SaveArtifact(shot, "start");
        const PixelSet yellow = PixelsOfColour(shot, kYellow);
        // The start point is a pixel of the area, so its marker always shows.
        ASSERT_TRUE(MarkerCentre(yellow)) << "after Start, yellow " << Describe(yellow);
        EXPECT_EQ(Mismatch(Painted(yellow, kYellow), Changes(before, shot)), "")
            << "Start paints its yellow marker and nothing else";

        bool allShown = true;
        PixelSet previousAqua;
        for (int step = 1; step <= kTransformSteps; ++step) {
            SCOPED_TRACE("Transform " + std::to_string(step));
            before = shot;
            shot = clickAndSettle(kTransformButton, kIterEdit);
            SaveArtifact(shot, "transform-" + std::to_string(step));
            const PixelSet aqua = PixelsOfColour(shot, kAqua);
            if (aqua.empty())
                allShown = false;
            else
                ASSERT_TRUE(MarkerCentre(aqua)) << "aqua " << Describe(aqua);

            // The previous aqua marker turns black where the new one does not
            // cover it; the first step has none and leaves the yellow one.
            PixelColours expected = Painted(Minus(aqua, previousAqua), kAqua);
            for (AreaPixel pixel : Minus(previousAqua, aqua))
                expected[pixel] = kBlack;
            EXPECT_EQ(Mismatch(expected, Changes(before, shot)), "");
            if (step == 1) {
                EXPECT_EQ(Mismatch(Painted(Minus(yellow, aqua), kYellow),
                                   Painted(PixelsOfColour(shot, kYellow), kYellow)),
                          "")
                    << "the start marker stays where the aqua one leaves it";
            }
            previousAqua = aqua;
        }

        before = shot;
        shot = clickAndSettle(kEnoughButton, kStartButton);
        SaveArtifact(shot, "enough");
        EXPECT_EQ(Mismatch(Painted(previousAqua, kGreen), Changes(before, shot)), "")
            << "Enough turns the current marker green";
        EXPECT_EQ(Describe(PixelsOfColour(shot, kAqua)), "0 pixels") << "aqua after Enough";
        visible = allShown;
    }
};

TEST_P(ManualWalkE2ETest, StartTransformsAndEnoughPaintTheirMarkers)
{
    bool visible = false;
    for (int attempt = 1; attempt <= kWalkAttempts && !visible; ++attempt) {
        SCOPED_TRACE("walk " + std::to_string(attempt));
        walk(visible);
        if (HasFailure())
            return;
        if (!visible) {
            clickInside(kClearButton);
            app_->waitForScreenshot("Clear to blacken the drawing area", AreaIsBlack, kClickTimeout);
        }
    }
    EXPECT_TRUE(visible) << "in " << kWalkAttempts
                         << " walks some marker always left the drawing area";
}

TEST_P(ManualWalkE2ETest, DisabledTransformButtonIgnoresClicks)
{
    const QRect client = ClientArea(*app_);
    session_->moveMouse(app_->toRoot(kTransformButton.center() + QPoint(1, 0)));
    const QImage before = WaitForStill(*app_, client);

    clickInside(kTransformButton);
    // That nothing happens can only be seen by watching for a while.
    for (auto waited = 0ms; waited < kQuietTime; waited += kQuietPoll) {
        std::this_thread::sleep_for(kQuietPoll);
        const QImage shot = app_->screenshot();
        if (shot != before) {
            SaveArtifact(before, "before");
            SaveArtifact(shot, "after");
            FAIL() << "the window changed " << waited.count() + kQuietPoll.count()
                   << " ms after the click on the disabled Transform button";
        }
    }

    // Input is handled in order: once Enough's marker shows, the Transform
    // click has been handled too, and it must have left no trace.
    const QImage after = clickAndSettle(kEnoughButton, kDrawingArea);
    EXPECT_EQ(Mismatch(Painted(MarkerAt(kPlaneOrigin), kGreen),
                       Changes(DrawingAreaOf(before), after)),
              "")
        << "only Enough's green marker at the plane's origin";
    const QImage panel = app_->screenshot();
    for (const QRect& field : kStepFields)
        EXPECT_EQ(panel.copy(field), before.copy(field))
            << "field at (" << field.x() << ", " << field.y() << ") changed";
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ManualWalkE2ETest,
                         ::testing::Values(WindowManager::Bare, WindowManager::Openbox),
                         [](const auto& info) { return Name(info.param); });

}  // namespace
}  // namespace e2e
