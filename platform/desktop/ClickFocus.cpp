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

ClickFocus::ClickFocus(QPushButton* button, ClicksInProgress* clicks)
    : window_(button->window()), clicks_(clicks)
{
    if (clicks != nullptr)
        ++clicks->depth_;
    for (QPushButton* other : ButtonsInFocusOrder(button->window())) {
        if (other->isEnabled())
            enabledBefore_.emplace_back(other);
    }
}

ClickFocus::~ClickFocus()
{
    if (!clicks_.isNull())
        --clicks_->depth_;
}

void ClickFocus::Finish()
{
    if (window_.isNull())
        return;
    // Only a focused button that the click disabled hands the focus on.
    auto* focus = qobject_cast<QPushButton*>(window_->focusWidget());
    if (focus == nullptr || focus->isEnabled())
        return;
    for (QPushButton* other : ButtonsInFocusOrder(window_)) {
        const bool wasEnabled =
            std::find(enabledBefore_.begin(), enabledBefore_.end(), other) != enabledBefore_.end();
        if (!wasEnabled && CanTakeFocus(other)) {
            other->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    MoveFocusOff(focus);
}

void ClickFocus::FocusedButtonDisabled(QPushButton* button, const ClicksInProgress* clicks)
{
    if (clicks == nullptr || !clicks->Any())
        MoveFocusOff(button);
}

}  // namespace platform
