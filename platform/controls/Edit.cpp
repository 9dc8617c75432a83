// SPDX-License-Identifier: MIT
#include "platform/controls/Edit.h"

#include <limits>

namespace platform {

TEdit::TEdit(QWidget* parent) : TControl(parent)
{
    // Qt's default limit is 32767 characters (Qt 6.4.2, as ever);
    // ControlsTest.EditTakesAHundredThousandCharacters fails without this.
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::SetText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

}  // namespace platform
