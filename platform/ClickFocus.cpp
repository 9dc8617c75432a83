// SPDX-License-Identifier: MIT
#include "platform/ClickFocus.h"

#include <algorithm>

namespace platform {

namespace {

// The push buttons of `window` in its focus order, starting after the window.
std::vector<QPushButton*> ButtonsInFocusOrder(QWidget* window)
{
    std::vector<QPushButton*> buttons;
    for (QWidget* w = window->nextInFocusChain(); w != nullptr && w != window; w = w->nextInFocusChain()) {
        if (auto* button = qobject_cast<QPushButton*>(w); button != nullptr && button->window() == window)
            buttons.push_back(button);
    }
    return buttons;
}

bool CanTakeFocus(const QWidget* widget)
{
    return widget->isEnabled() && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus);
}

}  // namespace

ClickFocus::ClickFocus(QPushButton* button) : button_(button), hadFocus_(button->hasFocus())
{
    if (!hadFocus_)
        return;
    for (QPushButton* other : ButtonsInFocusOrder(button->window())) {
        if (other->isEnabled())
            enabledBefore_.emplace_back(other);
    }
}

void ClickFocus::Finish()
{
    if (!hadFocus_ || button_.isNull())
        return;
    QWidget* window = button_->window();
    // The handler may have put the focus somewhere on purpose.
    if (QWidget* focus = window->focusWidget(); focus != nullptr && focus != button_)
        return;
    const std::vector<QPushButton*> buttons = ButtonsInFocusOrder(window);
    for (QPushButton* other : buttons) {
        const bool wasEnabled =
            std::find(enabledBefore_.begin(), enabledBefore_.end(), other) != enabledBefore_.end();
        if (!wasEnabled && CanTakeFocus(other)) {
            other->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (button_->isEnabled())
        return;
    const auto self = std::find(buttons.begin(), buttons.end(), button_.data());
    if (self != buttons.end()) {
        // Backwards from the button, wrapping round.
        const std::size_t at = static_cast<std::size_t>(self - buttons.begin());
        for (std::size_t step = 1; step < buttons.size(); ++step) {
            QPushButton* other = buttons[(at + buttons.size() - step) % buttons.size()];
            if (CanTakeFocus(other)) {
                other->setFocus(Qt::TabFocusReason);
                return;
            }
        }
    }
    // No button is left to take it: the next control, as Qt would, but
    // without selecting a field's text.
    for (QWidget* w = button_->nextInFocusChain(); w != nullptr && w != button_; w = w->nextInFocusChain()) {
        if (w->window() == window && CanTakeFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    button_->clearFocus();
}

}  // namespace platform
