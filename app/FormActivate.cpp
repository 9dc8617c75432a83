// SPDX-License-Identifier: MIT
#include "app/Form1.h"
#include "fern/FernState.h"
#include "platform/core/Random.h"

// Fills the drawing area black, places the mapping's origin at its bottom centre and seeds the
// random generator; Sender is ignored.
void TForm1::FormActivate(QObject* /*Sender*/)
{
    platform::TCanvas& canvas = Image1->Canvas();
    canvas.SetBrushColor(platform::clBlack);
    canvas.FloodFillBorder(0, 0, platform::clBlack);
    FernState.org_col = Image1->Width() / 2;
    FernState.org_row = Image1->Height();
    platform::Randomize();
}
