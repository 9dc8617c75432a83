// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Control.h"

#include <QFrame>

namespace platform {

// A lowered frame; it takes no input and no focus.
class TBevel : public TControl<QFrame> {
public:
    explicit TBevel(QWidget* parent = nullptr);
};

}  // namespace platform
