// SPDX-License-Identifier: MIT
#include "platform/controls/Button.h"

#include "platform/desktop/ClickFocus.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/desktop/HeldKeys.h"
#include "platform/desktop/ModalBlock.h"

#include <QKeyEvent>
#include <QPointer>

namespace platform {

TButton::TButton(QWidget* parent) : TControl(parent)
{
    WatchHeldKeys();
    connect(this, &QPushButton::clicked, this, [this] {
        // Qt's accessible press action (seen on Qt 6.4.2) clicks a button
        // that a modal box blocks, as no mouse or key can;
        // ScreenReaderTest.APressOnAWindowThatABoxBlocksDoesNothing fails
        // without this. A disabled button gets no click from Qt itself.
        if (!OnClick || IsBlockedByModal(this))
            return;
        ClickFocus focus(this);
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
        // also on the button the click has handed the focus to.
        if (!IsHeldKeyRepeat(*event))
            click();
        event->accept();
        return;
    }
    // Space presses the button down and clicks it on its release; a repeat
    // must neither press it again nor, as half of one, click it.
    if (event->key() == Qt::Key_Space && IsHeldKeyRepeat(*event)) {
        event->accept();
        return;
    }
    TControl::keyPressEvent(event);
}

void TButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && IsHeldKeyRepeat(*event)) {
        event->accept();
        return;
    }
    TControl::keyReleaseEvent(event);
}

bool TButton::focusNextPrevChild(bool next)
{
    // Qt asks this of the focused button as it disables it (see the header).
    if (!isEnabled()) {
        ClickFocus::FocusedButtonDisabled(this);
        return true;
    }
    return TControl::focusNextPrevChild(next);
}

}  // namespace platform
