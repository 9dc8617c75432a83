// SPDX-License-Identifier: MIT
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

namespace platform {

// Tells a screen reader what a step did, without moving the focus and
// without any change to the window's looks.
//
// Qt 6.4.2 has no announcement of its own (QAccessibleAnnouncementEvent came
// with Qt 6.8, and Orca 43 has no handler for AT-SPI's announcement event
// anyway), and screen readers present a change of the focused object's
// description badly or not at all, but they speak a notification as it
// appears. No Qt version bounds it while Debian's Orca is 43;
// ScreenReaderE2ETest.EachStepIsAnnouncedAfterTheFocusSettles fails without
// it. So each window gets an invisible child of no size that screen readers
// know as a notification; an announcement names it and shows it anew. It is
// made once the current handler has returned, so that it follows the focus
// wherever the handler sends it and is not cut short by the reader speaking
// the newly focused control.
void Announce(QWidget* window, const QString& text);

// The same for progress reported over and over, such as a count that grows
// at every tick: made at most once every kProgressIntervalMs, the rest dropped.
void AnnounceProgress(QWidget* window, const QString& text);
constexpr int kProgressIntervalMs = 5000;

// The notification itself; only the layer's accessible roles need to know it.
class Announcement : public QWidget {
public:
    explicit Announcement(QWidget* window);

    void Say(const QString& text);
    void SayProgress(const QString& text);

private:
    void present();

    QString pending_;
    bool queued_ = false;
    QElapsedTimer sinceProgress_;
};

}  // namespace platform
