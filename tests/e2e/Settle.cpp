// SPDX-License-Identifier: MIT
#include "Settle.h"

#include <stdexcept>
#include <thread>

namespace e2e {

// Compares successive screenshots, cut to one rectangle, until two neighbours match; ClientArea
// gives the rectangle for the whole client area, with its origin at (0, 0).
QRect ClientArea(const App& app)
{
    return QRect(QPoint(0, 0), app.clientRect().size());
}

QImage WaitForStill(const App& app, const QRect& rect, std::chrono::milliseconds gap,
                    std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    QImage last = app.screenshot().copy(rect);
    for (;;) {
        std::this_thread::sleep_for(gap);
        QImage now = app.screenshot().copy(rect);
        if (now == last)
            return now;
        // Checked only after a comparison, so even a zero timeout compares two pictures.
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error("the screen did not settle");
        last = std::move(now);
    }
}

}  // namespace e2e
