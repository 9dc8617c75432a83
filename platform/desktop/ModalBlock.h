// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace platform {

// Whether a modal box other than `widget`'s own window, and not one opened
// from that window's box, is open. Qt keeps the mouse and the keys from a
// window such a box blocks, but not a screen reader's actions on its controls.
bool IsBlockedByModal(const QWidget* widget);

}  // namespace platform
