// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Control.h"
#include "platform/dispatch/Events.h"

#include <QPushButton>

namespace platform {

// A push button; a click on a disabled button reaches no handler. Return and
// Enter click a focused button, as Space does, once a press however long
// the key is held. After a click the focus goes
// where ClickFocus says, never into a field.
class TButton : public TControl<QPushButton> {
public:
    explicit TButton(QWidget* parent = nullptr);

    void SetCaption(const QString& caption) { setText(caption); }

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Qt moves the focus on to the next control, often a field, as soon as
    // the focused button is disabled (seen on Qt 6.4.2, QWidget::setEnabled);
    // ClickFocus places it on a button instead. Without this,
    // FocusTest.WhenTheFocusedButtonIsDisabledTheFocusGoesToAButton fails.
    bool focusNextPrevChild(bool next) override;
};

}  // namespace platform
