// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Control.h"

#include <QCheckBox>

namespace platform {

// A check box that keeps no state of its own: caption and check mark live in QCheckBox.
class TCheckBox : public TControl<QCheckBox> {
public:
    using TControl::TControl;

    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
};

}  // namespace platform
