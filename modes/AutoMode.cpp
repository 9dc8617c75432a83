// SPDX-License-Identifier: MIT
#include "modes/AutoMode.h"

#include "app/Form1.h"
#include "fern/FernMap.h"
#include "fern/FernState.h"
#include "fern/PlaneWindow.h"
#include "modes/StepAnnouncements.h"
#include "platform/core/Conversions.h"
#include "platform/core/Extended.h"
#include "platform/core/Random.h"
#include "plot/Markers.h"

using platform::Extended;

// Runs automatic mode from a timer: a click readies FernState and starts Timer1, and each tick
// then takes one trajectory one step further. auto_step picks the branch: 1 draws a random start,
// iter_count makes the last move and leaves a green mark, other values just move. The point and
// the block under its marker pass from tick to tick through FernState.
void TForm1::autobuttonClick(QObject* /*Sender*/)
{
    FernState.auto_step = 1;
    FernState.iter_count = platform::TextToInt(iter_edit->Text());
    FernState.point_count = 0;
    Button1->SetEnabled(false);
    // The interval is unsigned: a negative text is taken bit for bit.
    Timer1->SetInterval(static_cast<std::uint32_t>(platform::TextToInt(Edit2->Text())));
    autobutton->SetEnabled(false);
    Timer1->SetEnabled(true);
}

void TForm1::Timer1Timer(QObject* /*Sender*/)
{
    if (FernState.auto_step == 1) {
        FernState.rnd_x = platform::RandomReal();
        FernState.rnd_y = platform::RandomReal();
        // Anywhere in the plane window: -5 <= x < 5, 0 < y <= 10.
        FernState.pt_x =
            (Extended(kPlaneWidth) * Extended(FernState.rnd_x) - Extended(kPlaneHalfWidth)).toDouble();
        // With rnd_y = 0.25 this gives 10 - 2.5 = 7.5.
        FernState.pt_y =
            (Extended(kPlaneHeight) - Extended(kPlaneHeight) * Extended(FernState.rnd_y)).toDouble();
        if (show_beg->Checked()) {
            DrawMarker(platform::clYellow, FernState.pt_x, FernState.pt_y);
        }
        FernState.auto_step = WrappingIncrement(FernState.auto_step);
        FernState.move_count = 0;
    } else if (FernState.auto_step == FernState.iter_count) {
        // With iter_count 15, ticks 2 to 15 make 14 moves, this being the last.
        AutoStep();
        DrawMarker(platform::clGreen, FernState.pt_x, FernState.pt_y);
        FernState.auto_step = 1;
        FernState.point_count = WrappingIncrement(FernState.point_count);
        Edit1->SetText(platform::IntToText(FernState.point_count));
        AnnounceMarkCount();
    } else {
        AutoStep();
    }
}

void AutoStep()
{
    const double r = platform::RandomReal();
    const int map = ChooseMap(r);
    // At zero this trajectory has no saved block yet, and the previous one's green mark must stay.
    if (FernState.move_count > 0) {
        RestoreBlock(FernState.pt_x, FernState.pt_y);
    }
    const PlanePoint next = ApplyMap(map, FernState.pt_x, FernState.pt_y);
    FernState.pt_x = next.x;
    FernState.pt_y = next.y;
    // Saved before painting, or the block would hold the aqua marker itself.
    SaveBlock(FernState.pt_x, FernState.pt_y);
    DrawMarker(platform::clAqua, FernState.pt_x, FernState.pt_y);
    FernState.auto_step = WrappingIncrement(FernState.auto_step);
    FernState.move_count = WrappingIncrement(FernState.move_count);
}
