// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Control.h"

#include <QLabel>

namespace platform {

// Static text that sizes itself to its caption, keeping its top-left corner.
class TLabel : public TControl<QLabel> {
public:
    explicit TLabel(QWidget* parent = nullptr);

    void SetCaption(const QString& caption);
};

}  // namespace platform
