#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

// What a modal error box showed, read while it was up.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    bool hasOk = false;
    QRect frame;
    QRect okGlobal;
    QRect available;
    // The text label has the height its wrapped text needs.
    bool textWhole = false;
};

// Runs `trigger`; the modal box it opens is read and closed with OK from
// inside its own event loop.
inline SeenBox WatchErrorBox(const std::function<void()>& trigger)
{
    constexpr int kPollMs = 10;
    SeenBox seen;
    QTimer poll;
    poll.setInterval(kPollMs);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible())
            return;
        poll.stop();
        seen.shown = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = static_cast<int>(box->buttons().size());
        QAbstractButton* ok = box->button(QMessageBox::Ok);
        seen.hasOk = ok != nullptr;
        seen.frame = box->frameGeometry();
        seen.available = box->screen()->availableGeometry();
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != seen.text)
                continue;
            const QRect area = label->contentsRect();
            const QRect needed = label->fontMetrics().boundingRect(
                QRect(0, 0, area.width(), 1 << 20), Qt::TextWrapAnywhere, label->text());
            seen.textWhole = needed.height() <= area.height();
        }
        if (ok != nullptr) {
            seen.okGlobal = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            QTest::mouseClick(ok, Qt::LeftButton);
        }
        if (box->isVisible())
            box->reject();
    });
    poll.start();
    trigger();
    return seen;
}
