// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Control.h"

#include <QCheckBox>

namespace platform {

// Gives Qt's check box the Caption and Checked names that form code uses; QCheckBox itself holds
// the text and the state.
class TCheckBox : public TControl<QCheckBox> {
public:
    explicit TCheckBox(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }
};

}  // namespace platform
