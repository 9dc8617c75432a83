#include "platform/CheckBox.h"

namespace platform {

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
}

}  // namespace platform
