// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace platform {

// Whether a modal box other than `widget`'s own window, and not one opened
// from that window's box, is open. Qt 6.4.2 keeps the mouse and the keys from
// a window such a box blocks, but not a screen reader's actions on its
// controls: AT-SPI's press action reaches QAbstractButton::click directly
// (ScreenReaderE2ETest.PressesBehindTheErrorBoxDoNothing fails without the
// check in TButton). No Qt release is known to block them.
bool IsBlockedByModal(const QWidget* widget);

}  // namespace platform
