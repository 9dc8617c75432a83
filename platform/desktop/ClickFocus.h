// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>
#include <QPushButton>

#include <vector>

namespace platform {

// The clicks on a window's push buttons that are being handled now; the
// window owns it.
class ClicksInProgress : public QObject {
public:
    explicit ClicksInProgress(QWidget* window) : QObject(window) {}
    bool Any() const { return depth_ > 0; }

private:
    friend class ClickFocus;
    int depth_ = 0;
};

// Where the keyboard focus goes when the focused push button is disabled.
// Qt 6.4.2 moves it on to the next control in the focus order as the button
// is disabled: after Auto that is Clear, whose next Space wipes the picture,
// or a field, with its whole text selected so that the next key replaces it
// (FocusTest.WhenTheFocusedButtonIsDisabledTheFocusGoesToAButton fails
// without this).
//
// A button that stays enabled keeps the focus, whether a key or a mouse
// click gave it. When a click disables the focused button, the focus goes to
// the first push button in the focus order that the click enabled: the step
// it has just made possible (Start to Transform). Otherwise, and whenever the
// focused button is disabled outside a click, it goes to the nearest enabled
// push button before it in that order, or, when there is none, after it.
class ClickFocus {
public:
    // Call as the click comes, before its handler runs; `clicks` is the
    // window's, or null for a window that keeps none.
    ClickFocus(QPushButton* button, ClicksInProgress* clicks);
    ~ClickFocus();
    ClickFocus(const ClickFocus&) = delete;
    ClickFocus& operator=(const ClickFocus&) = delete;
    // Call once the handler has returned.
    void Finish();

    // For a button that is being disabled while it holds its window's focus:
    // during a click in that window the focus waits on it for the click's
    // Finish, which knows what the click enabled; otherwise it moves at once.
    static void FocusedButtonDisabled(QPushButton* button, const ClicksInProgress* clicks);

private:
    QPointer<QWidget> window_;
    QPointer<ClicksInProgress> clicks_;
    std::vector<QPointer<QPushButton>> enabledBefore_;
};

}  // namespace platform
