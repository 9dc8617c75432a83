// SPDX-License-Identifier: MIT
#include "platform/controls/Label.h"

namespace platform {

// Shows captions literally, tags included, and refits the label to each one.
TLabel::TLabel(QWidget* parent) : TControl(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setFocusPolicy(Qt::NoFocus);
}

void TLabel::SetCaption(const QString& caption)
{
    setText(caption);
    // Setting the text alone leaves a label outside a layout at its old size.
    adjustSize();
}

}  // namespace platform
