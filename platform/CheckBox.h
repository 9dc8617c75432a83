#pragma once

#include <QCheckBox>

namespace platform {

class TCheckBox : public QCheckBox {
public:
    explicit TCheckBox(QWidget* parent = nullptr);
    bool Checked() const { return isChecked(); }
};

}  // namespace platform
