// SPDX-License-Identifier: MIT
#pragma once

#include <QEvent>
#include <QObject>

// Withholds the activation event from a window, as a desktop does that never
// gives it the focus. The offscreen platform activates every window it shows.
class ActivationBlocker : public QObject {
public:
    explicit ActivationBlocker(QObject* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        return event->type() == QEvent::WindowActivate;
    }
};
