// SPDX-License-Identifier: MIT
#include "platform/controls/Bevel.h"

namespace platform {

namespace {

constexpr int kLineWidth = 1;

}  // namespace

TBevel::TBevel(QWidget* parent) : TControl(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Sunken);
    setLineWidth(kLineWidth);
    setFocusPolicy(Qt::NoFocus);
    // Clicks go through to the controls inside the frame.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Below every control already created; later ones stack above it anyway.
    lower();
}

}  // namespace platform
