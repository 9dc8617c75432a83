#pragma once

#include "platform/Control.h"
#include "platform/Events.h"

#include <QPushButton>

namespace platform {

// A push button; a click on a disabled button reaches no handler.
class TButton : public TControl<QPushButton> {
public:
    explicit TButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    TNotifyEvent OnClick;
};

}  // namespace platform
