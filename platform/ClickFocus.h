// SPDX-License-Identifier: MIT
#pragma once

#include <QPointer>
#include <QPushButton>

#include <vector>

namespace platform {

// Where the keyboard focus goes once a click on a focused push button has
// been handled. A click that enables push buttons hands the focus to the
// first of them in the focus order: the step the click has just made
// possible. A click that disables its own button hands the focus to the
// nearest enabled push button before it in that order. Left to Qt, the focus
// would go on to the next control, a field (with its whole text selected) or
// whatever button happens to follow.
class ClickFocus {
public:
    // Call as the click comes, before its handler runs.
    explicit ClickFocus(QPushButton* button);
    // Call once the handler has returned.
    void Finish();

private:
    QPointer<QPushButton> button_;
    bool hadFocus_;
    std::vector<QPointer<QPushButton>> enabledBefore_;
};

}  // namespace platform
