#include "platform/Button.h"

#include "platform/Dispatch.h"

namespace platform {

TButton::TButton(QWidget* parent) : TControl(parent)
{
    connect(this, &QPushButton::clicked, this, [this] {
        // Qt gives a disabled button no click; this also covers a button
        // disabled between the press and the release of a key.
        if (isEnabled() && OnClick)
            Dispatch(OnClick, this);
    });
}

}  // namespace platform
