#include "platform/Edit.h"

#include <limits>

namespace platform {

TEdit::TEdit(QWidget* parent) : TControl(parent)
{
    // Qt's default limit is 32767 characters.
    setMaxLength(std::numeric_limits<int>::max());
}

}  // namespace platform
