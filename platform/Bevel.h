#pragma once

#include <QFrame>

namespace platform {

// A lowered frame; it takes no input and no focus.
class TBevel : public QFrame {
public:
    explicit TBevel(QWidget* parent = nullptr);
};

}  // namespace platform
