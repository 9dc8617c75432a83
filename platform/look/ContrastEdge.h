// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Draws a one-pixel edge just outside a control, on its parent, in the
// outline colour of ContrastingOutline, under a palette that has one: there
// a dark control would merge with the window around it. Under any other
// palette it draws nothing.
class ContrastEdge : public QObject {
public:
    explicit ContrastEdge(QWidget* control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchParent();
    void paintOnParent();

    QWidget* control_;
    QPointer<QWidget> parent_;
};

}  // namespace platform
