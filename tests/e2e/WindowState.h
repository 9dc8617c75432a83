// SPDX-License-Identifier: MIT
#pragma once

#include "XSession.h"

#include <QPoint>

#include <optional>

namespace e2e {

// Asks the window manager to maximise (or restore) `window` both ways, with
// the standard _NET_WM_STATE client message a pager or a desktop sends.
void RequestMaximized(const XSession& session, XWindow window, bool maximized);

// Whether the window manager reports `window` maximised both ways.
bool IsMaximized(const XSession& session, XWindow window);

// The centre, in root coordinates, of the maximise button of `window`'s
// frame under openbox with the title layout "NLIMC": the middle one of the
// three buttons at the right end of the title bar. None when not found.
std::optional<QPoint> MaximizeButton(const XSession& session, XWindow window);

}  // namespace e2e
