// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QPushButton>

#include <vector>

namespace platform {

// Where the keyboard focus goes once a click on a push button has been
// handled, and whenever the focused push button is disabled. Left to Qt, the
// focus would go on to the next control, a field (with its whole text
// selected) or whatever button happens to follow.
//
// A click that enables push buttons hands the focus, if it was on the clicked
// button or on a button the click disabled, to the first of them in the focus
// order: the step the click has just made possible. Otherwise a focused
// button that is disabled hands the focus to the nearest enabled push button
// before it in that order, or, when there is none, after it. A click
// elsewhere (a screen reader's press) leaves the focus alone.
class ClickFocus {
public:
    // Call as the click comes, before its handler runs.
    explicit ClickFocus(QPushButton* button);
    ~ClickFocus();
    ClickFocus(const ClickFocus&) = delete;
    ClickFocus& operator=(const ClickFocus&) = delete;
    // Call once the handler has returned.
    void Finish();

    // For a button that is being disabled while it holds its window's focus:
    // during a click in that window the focus waits on it for the click's
    // Finish, which knows what the click enabled; otherwise it moves at once.
    static void FocusedButtonDisabled(QPushButton* button);

private:
    QPointer<QPushButton> button_;
    QPointer<QWidget> window_;
    // The window as the click came, to compare only: it may go during the click.
    const QWidget* clickedWindow_;
    bool hadFocus_;
    std::vector<QPointer<QPushButton>> enabledBefore_;
};

}  // namespace platform
