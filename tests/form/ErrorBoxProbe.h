// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStyleOption>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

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
    // The text label paints all of its text.
    bool textWhole = false;
    // The text label as it painted itself, and what a plain QLabel of the
    // same font, palette, size and settings paints for a given text.
    QImage textPicture;
    // The text label's name for screen readers.
    QString accessibleName;
    // The text label's font, text colour and alignment, the rectangle it
    // paints its text in and the part of it inside the box, in its own
    // coordinates.
    QFont textFont;
    QColor textColour;
    Qt::Alignment textAlignment;
    QRect textArea;
    QRect textVisible;
    std::function<QImage(const QString&)> plainLabelPicture;
};

// Whether `label` paints all of its text inside its contents: a copy as wide
// but taller, its text at the top, paints no ink below the original's height.
// It measures what is painted, not what any size computation expects.
inline bool PaintsWholeText(const QLabel& label)
{
    const QRect area = label.contentsRect();
    const int extraLines = 4;
    QLabel copy;
    copy.setFont(label.font());
    copy.setTextFormat(label.textFormat());
    copy.setWordWrap(label.wordWrap());
    copy.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    copy.setText(label.text());
    copy.resize(area.width(), area.height() + extraLines * label.fontMetrics().lineSpacing());
    const QImage painted = copy.grab().toImage();
    const QRgb background = copy.palette().color(QPalette::Window).rgb();
    for (int y = area.height(); y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (painted.pixel(x, y) != background)
                return false;
        }
    }
    return true;
}

// A plain label set up as `label` is: its font, palette, size and settings.
inline std::shared_ptr<QLabel> PlainTwin(const QLabel& label)
{
    auto twin = std::make_shared<QLabel>();
    twin->setTextFormat(Qt::PlainText);
    twin->setFont(label.font());
    twin->setPalette(label.palette());
    twin->setWordWrap(label.wordWrap());
    twin->setAlignment(label.alignment());
    twin->setMargin(label.margin());
    twin->setIndent(label.indent());
    twin->setContentsMargins(label.contentsMargins());
    twin->resize(label.size());
    return twin;
}

// Runs `trigger`; the modal box it opens is read and closed with OK from
// inside its own event loop (or rejected when it has no OK button).
inline SeenBox WatchErrorBox(const std::function<void()>& trigger)
{
    SeenBox seen;
    // At every turn of the box's own event loop, from its first on.
    QTimer poll;
    poll.setInterval(0);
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
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() != seen.text)
                continue;
            seen.textWhole = PaintsWholeText(*label);
            seen.textPicture = label->grab().toImage();
            seen.textFont = label->font();
            seen.textAlignment = label->alignment();
            QStyleOption option;
            option.initFrom(label);
            seen.textColour = option.palette.color(label->foregroundRole());
            const int margin = label->margin();
            seen.textArea = label->contentsRect().adjusted(margin, margin, -margin, -margin);
            seen.textVisible = label->rect() & QRect(label->mapFrom(box, QPoint(0, 0)), box->size());
            if (QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(label))
                seen.accessibleName = accessible->text(QAccessible::Name);
            seen.plainLabelPicture = [twin = PlainTwin(*label)](const QString& text) {
                twin->setText(text);
                return twin->grab().toImage();
            };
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
