// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Control.h"
#include "platform/Events.h"

#include <QPushButton>

namespace platform {

// A push button; a click on a disabled button reaches no handler. Return and
// Enter click a focused button, as Space does, once a press however long
// the key is held. After a click the focus goes
// where ClickFocus says, never into a field.
class TButton : public TControl<QPushButton> {
public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    TNotifyEvent OnClick;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Qt moves the focus on as soon as a handler disables its own button;
    // while the click is handled it stays, to be placed once the handler is done.
    bool focusNextPrevChild(bool next) override;

private:
    bool clicking_ = false;
};

}  // namespace platform
