// SPDX-License-Identifier: MIT
#pragma once

#include "App.h"

#include <QImage>
#include <QRect>

#include <chrono>

namespace e2e {

// The whole client area of the app's window, in client coordinates.
QRect ClientArea(const App& app);

// Takes screenshots of `rect` (client coordinates) `gap` apart until two in
// a row are the same, and returns that picture; throws after `timeout`. A
// repaint may reach the screen in pieces, so one screenshot alone can catch
// it half done.
QImage WaitForStill(const App& app, const QRect& rect,
                    std::chrono::milliseconds gap = std::chrono::milliseconds(150),
                    std::chrono::milliseconds timeout = std::chrono::seconds(15));

}  // namespace e2e
