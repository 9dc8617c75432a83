// SPDX-License-Identifier: MIT
#include "platform/desktop/ClickFocus.h"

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

// The clicks being handled now, innermost last.
std::vector<const QWidget*>& WindowsClicked()
{
    static std::vector<const QWidget*> windows;
    return windows;
}

// Moves the focus off `disabled`: to the nearest button before it that can
// take it, else the nearest after it, else the next control as Qt would but
// without selecting a field's text.
void MoveFocusOff(QPushButton* disabled)
{
    QWidget* window = disabled->window();
    const std::vector<QPushButton*> buttons = ButtonsInFocusOrder(window);
    const auto self = std::find(buttons.begin(), buttons.end(), disabled);
    if (self != buttons.end()) {
        const auto before = std::find_if(std::make_reverse_iterator(self), buttons.rend(), CanTakeFocus);
        if (before != buttons.rend()) {
            (*before)->setFocus(Qt::TabFocusReason);
            return;
        }
        const auto after = std::find_if(std::next(self), buttons.end(), CanTakeFocus);
        if (after != buttons.end()) {
            (*after)->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    for (QWidget* w = disabled->nextInFocusChain(); w != nullptr && w != disabled; w = w->nextInFocusChain()) {
        if (w->window() == window && CanTakeFocus(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    disabled->clearFocus();
}

}  // namespace

ClickFocus::ClickFocus(QPushButton* button)
    : button_(button), window_(button->window()), clickedWindow_(button->window()), hadFocus_(button->hasFocus())
{
    WindowsClicked().push_back(clickedWindow_);
    for (QPushButton* other : ButtonsInFocusOrder(button->window())) {
        if (other->isEnabled())
            enabledBefore_.emplace_back(other);
    }
}

ClickFocus::~ClickFocus()
{
    auto& windows = WindowsClicked();
    windows.erase(std::find(windows.rbegin(), windows.rend(), clickedWindow_).base() - 1);
}

void ClickFocus::Finish()
{
    if (button_.isNull() || window_.isNull())
        return;
    auto* focus = qobject_cast<QPushButton*>(window_->focusWidget());
    // The handler may have put the focus somewhere on purpose, and a click
    // on a button without the focus leaves it where the user has it.
    const bool ours = focus != nullptr && ((hadFocus_ && focus == button_) || !focus->isEnabled());
    if (!ours)
        return;
    for (QPushButton* other : ButtonsInFocusOrder(window_)) {
        const bool wasEnabled =
            std::find(enabledBefore_.begin(), enabledBefore_.end(), other) != enabledBefore_.end();
        if (!wasEnabled && CanTakeFocus(other)) {
            other->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (!focus->isEnabled())
        MoveFocusOff(focus);
}

void ClickFocus::FocusedButtonDisabled(QPushButton* button)
{
    const auto& windows = WindowsClicked();
    if (std::find(windows.begin(), windows.end(), button->window()) == windows.end())
        MoveFocusOff(button);
}

}  // namespace platform
