// SPDX-License-Identifier: MIT
#include "platform/desktop/ModalBlock.h"

#include <QApplication>
#include <QWidget>

namespace platform {

bool IsBlockedByModal(const QWidget* widget)
{
    const QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr)
        return false;
    // A window is not blocked by the box it is, nor by one it opened itself.
    for (const QWidget* window = widget->window(); window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        if (window == modal)
            return false;
    }
    return true;
}

}  // namespace platform
