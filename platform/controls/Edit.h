// SPDX-License-Identifier: MIT
#pragma once

#include "platform/controls/Control.h"

#include <QLineEdit>

namespace platform {

// A single-line edit field with no length limit. A text written to it is
// shown from its start, the cursor before its first character, so a long
// number shows its sign and integer part.
class TEdit : public TControl<QLineEdit> {
public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& text);
};

}  // namespace platform
