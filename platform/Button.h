#pragma once

#include "platform/Events.h"

#include <QPushButton>

namespace platform {

// A push button; a click on a disabled button reaches no handler.
class TButton : public QPushButton {
public:
    explicit TButton(QWidget* parent = nullptr);
    TNotifyEvent OnClick;
};

}  // namespace platform
