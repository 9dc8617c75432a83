// SPDX-License-Identifier: MIT
#include "app/Form1.h"
#include "fern/FernMap.h"
#include "fern/FernState.h"
#include "fern/PlaneMapping.h"
#include "modes/StepAnnouncements.h"
#include "platform/core/Conversions.h"
#include "platform/core/Random.h"
#include "plot/Markers.h"

using platform::IntToText;
using platform::RealToText;

// Steps the fern by hand: one handler picks a random start pixel, the next applies one randomly
// chosen map a click and shows its numbers, the last marks the point reached in green. They share
// the current point and the counters in FernState, and enable or disable each other's buttons to
// keep that order.
void TForm1::Button1Click(QObject* /*Sender*/)
{
    FernState.rnd_x = platform::RandomInt(Image1->Width());
    FernState.rnd_y = platform::RandomInt(Image1->Height());
    // PixelToPlane reads the origin, so it is set first: on a 500 x 500 image, pixel (300, 400)
    // becomes (1, 2).
    FernState.org_col = Image1->Width() / 2;
    FernState.org_row = Image1->Height();
    const PlanePoint start = PixelToPlane(FernState.rnd_x, FernState.rnd_y);
    FernState.pt_x = start.x;
    FernState.pt_y = start.y;
    DrawMarker(platform::clYellow, FernState.pt_x, FernState.pt_y);
    x_beg->SetText(RealToText(FernState.pt_x));
    y_beg->SetText(RealToText(FernState.pt_y));
    FernState.move_count = 0;
    FernState.iter_count = 0;
    Button1->SetEnabled(false);
    Button3->SetEnabled(true);
    autobutton->SetEnabled(false);
    AnnounceStart();
}

void TForm1::Button3Click(QObject* /*Sender*/)
{
    const double r = platform::RandomReal();
    // Shown now, before the new point overwrites the old.
    x_prev->SetText(RealToText(FernState.pt_x));
    y_prev->SetText(RealToText(FernState.pt_y));
    rnd_num->SetText(RealToText(r));
    const int map = ChooseMap(r);
    const FernMap& chosen = GetFernMap(map);
    TEdit* const coefficientFields[] = {a11, a12, a21, a22, b1, b2};
    for (std::size_t i = 0; i < std::size(coefficientFields); ++i) {
        coefficientFields[i]->SetText(QString::fromLatin1(chosen.texts[i]));
    }
    // The first step after Start leaves the yellow start marker in place.
    if (FernState.move_count > 0) {
        // Manual steps save no block, so the old marker is painted over in black.
        DrawMarker(platform::clBlack, FernState.pt_x, FernState.pt_y);
    }
    FernState.move_count = WrappingIncrement(FernState.move_count);
    const PlanePoint next = ApplyMap(map, FernState.pt_x, FernState.pt_y);
    FernState.pt_x = next.x;
    FernState.pt_y = next.y;
    DrawMarker(platform::clAqua, FernState.pt_x, FernState.pt_y);
    x_cur->SetText(RealToText(FernState.pt_x));
    y_cur->SetText(RealToText(FernState.pt_y));
    FernState.iter_count = WrappingIncrement(FernState.iter_count);
    // autobuttonClick reads this field back as its trajectory length.
    iter_edit->SetText(IntToText(FernState.iter_count));
    AnnounceTransform(r, map);
}

// Ends either mode: the timer stops too, and both ways of starting are open again.
void TForm1::Button2Click(QObject* /*Sender*/)
{
    Button3->SetEnabled(false);
    Button1->SetEnabled(true);
    DrawMarker(platform::clGreen, FernState.pt_x, FernState.pt_y);
    Timer1->SetEnabled(false);
    autobutton->SetEnabled(true);
    AnnounceEnough();
}
