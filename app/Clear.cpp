// SPDX-License-Identifier: MIT
#include "app/Form1.h"

// Paints the whole image black through its canvas; no program state is changed.
void TForm1::Button4Click(QObject* /*Sender*/)
{
    platform::TCanvas& canvas = Image1->Canvas();
    canvas.SetBrushColor(platform::clBlack);
    canvas.FillRect({0, 0, Image1->Width(), Image1->Height()});
}
