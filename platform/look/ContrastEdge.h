// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Draws a one-pixel edge just outside a black control, on its parent, in the
// outline colour of ContrastingOutline, under a palette whose window black
// would merge with. Under any other palette it draws nothing.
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
