// SPDX-License-Identifier: MIT
#include "platform/controls/Button.h"

#include "platform/controls/Form.h"
#include "platform/desktop/ClickFocus.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/desktop/ModalBlock.h"

#include <QKeyEvent>
#include <QPointer>

namespace platform {

namespace {

// The clicks in progress in `button`'s window, when the window is a form.
ClicksInProgress* ClicksOf(const QWidget* button)
{
    const auto* form = dynamic_cast<const TForm*>(button->window());
    return form == nullptr ? nullptr : form->Clicks();
}

}  // namespace

TButton::TButton(QWidget* parent) : TControl(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        // Qt's accessible press action (seen on Qt 6.4.2) clicks a button
        // that a modal box blocks, as no mouse or key can;
        // ScreenReaderTest.APressOnAWindowThatABoxBlocksDoesNothing fails
        // without this. A disabled button gets no click from Qt itself.
        if (!OnClick || IsBlockedByModal(this))
            return;
        ClickFocus focus(this, ClicksOf(this));
        const QPointer<TButton> self(this);
        Dispatch(OnClick, this);
        if (self.isNull())
            return;
        focus.Finish();
    });
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
        // One click a press: held down, the key clicks once, as Space does,
        // also on the button the click has handed the focus to. The repeat
        // flag is a true one where the application's HeldKeys watches.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    }
    TControl::keyPressEvent(event);
}

bool TButton::focusNextPrevChild(bool next)
{
    // Qt asks this of the focused button as it disables it (see the header).
    if (!isEnabled()) {
        ClickFocus::FocusedButtonDisabled(this, ClicksOf(this));
        return true;
    }
    return TControl::focusNextPrevChild(next);
}

}  // namespace platform
