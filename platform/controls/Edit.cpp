// SPDX-License-Identifier: MIT
#include "platform/controls/Edit.h"

#include <limits>

namespace platform {

TEdit::TEdit(QWidget* parent) : TControl(parent)
{
    // QLineEdit keeps at most 32767 characters unless told otherwise (its
    // default maxLength, Qt 6.4.2); ControlsTest.EditTakesAHundredThousandCharacters
    // fails without this.
    setMaxLength(std::numeric_limits<int>::max());
}

void TEdit::SetText(const QString& text)
{
    setText(text);
    setCursorPosition(0);
}

}  // namespace platform
