#pragma once

#include "platform/Control.h"

#include <QLineEdit>

namespace platform {

// A single-line edit field with no length limit.
class TEdit : public TControl<QLineEdit> {
public:
    explicit TEdit(QWidget* parent = nullptr);

    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
};

}  // namespace platform
