// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace platform {

// Draws a one-pixel edge just outside a black control, on its parent, in the
// outline colour of ContrastingOutline, under a palette whose window black
// would merge with. Under any other palette it draws nothing. Not a fault of
// Qt's: a child paints nothing outside itself, and the area's black is the
// program's. ContrastTest.ABlackDrawingAreaGetsAnEdgeOnlyWhereItWouldMergeWithTheWindow
// and ThemeE2ETest's palette cases fail without it.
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
