#pragma once

#include <QLineEdit>

namespace platform {

// A single-line edit field with no length limit.
class TEdit : public QLineEdit {
public:
    explicit TEdit(QWidget* parent = nullptr);
};

}  // namespace platform
