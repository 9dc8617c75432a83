// SPDX-License-Identifier: MIT
#pragma once

#include "../DesignedArea.h"

#include <QPoint>
#include <QRect>
#include <QSize>

namespace e2e {

// Where the window and its controls stand, in client coordinates at scale 1.
constexpr QPoint kWindowCorner(27, 11);
constexpr QSize kOuterSize(727, 579);
constexpr QSize kSmallestClientSize(713, 545);

constexpr QRect kDrawingArea(8, 8, kDesignedAreaSide, kDesignedAreaSide);
constexpr QRect kStartButton(536, 8, 161, 33);
constexpr QRect kTransformButton(544, 152, 145, 49);
constexpr QRect kEnoughButton(536, 408, 161, 41);
constexpr QRect kAutoButton(536, 520, 153, 17);
constexpr QRect kClearButton(216, 512, 289, 33);
constexpr QRect kIterEdit(536, 472, 65, 21);
constexpr QRect kPointCountEdit(616, 472, 73, 21);
constexpr QRect kTimerEdit(64, 520, 145, 21);

}  // namespace e2e
