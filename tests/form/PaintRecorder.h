// SPDX-License-Identifier: MIT
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <vector>

// Records the regions that reach a widget's paint events, and when.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* target) : target_(target)
    {
        target->installEventFilter(this);
        clock_.start();
    }
    ~PaintRecorder() override
    {
        if (target_)
            target_->removeEventFilter(this);
    }

    QRegion painted;
    // Milliseconds since the recorder was made, one a paint event.
    std::vector<qint64> times;

    int events() const { return static_cast<int>(times.size()); }
    void clear()
    {
        painted = QRegion();
        times.clear();
    }

    // Runs the event loop until a paint has been recorded or `patienceMs`
    // pass; whether one was. A paint made in the same pass as the change,
    // before the wait began, counts.
    bool waitForPaint(int patienceMs)
    {
        QElapsedTimer waited;
        waited.start();
        while (times.empty() && waited.elapsed() < patienceMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        return !times.empty();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            times.push_back(clock_.elapsed());
        }
        return false;
    }

private:
    QPointer<QWidget> target_;
    QElapsedTimer clock_;
};
