// SPDX-License-Identifier: MIT
#include "platform/CheckBox.h"

namespace platform {

TCheckBox::TCheckBox(QWidget* parent) : TControl(parent)
{
}

}  // namespace platform
