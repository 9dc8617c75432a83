// SPDX-License-Identifier: MIT
#include "platform/ErrorBox.h"

#include "platform/DescriptorReserve.h"
#include "platform/ErrorBoxText.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOption>

namespace platform {

namespace {

// Room left for the window manager's frame and title bar, which are not
// known before the box is first shown.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;
constexpr qsizetype kFirstTrial = 16;
constexpr int kTallestMeasured = 1 << 20;

class ErrorBox : public QMessageBox {
public:
    ErrorBox(const QString& title, const BoxText& text, QWidget* parent)
        : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent),
          text_(ShortenedForTheBox(text)),
          shown_(text_)
    {
        setTextFormat(Qt::PlainText);
        setText(text_.text);
        // The label keeps the text as it is, for screen readers too; only
        // its painting isolates the quoted part.
        label_ = textLabel();
        if (label_ != nullptr) {
            label_->installEventFilter(this);
            nameForScreenReaders();
        }
    }

protected:
    // QMessageBox sizes itself to its text when shown; only then is it known
    // whether the text fits.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        fitOnScreen();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_ && event->type() == QEvent::Paint) {
            paintText();
            return true;
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    // Paints the label's text as QLabel paints plain text, but left to right
    // and with the quoted part isolated. Isolates take no room, so the lines
    // break where the label measured them.
    void paintText()
    {
        QPainter painter(label_);
        QStyleOption option;
        option.initFrom(label_);
        const int margin = label_->margin();
        const QRect area = label_->contentsRect().adjusted(margin, margin, -margin, -margin);
        int flags = int(QStyle::visualAlignment(Qt::LeftToRight, label_->alignment())) | Qt::TextForceLeftToRight;
        if (label_->wordWrap())
            flags |= Qt::TextWordWrap;
        label_->style()->drawItemText(&painter, area, flags, option.palette, label_->isEnabled(), Isolated(shown_),
                                      label_->foregroundRole());
    }

    // Whether the box fits in `room` and shows all of its text as it is
    // painted: QMessageBox makes room for one unbreakable run of characters
    // as for a single line and clips what it wraps below that.
    bool fits(const QSize& room) const
    {
        if (width() > room.width() || height() > room.height())
            return false;
        if (label_ == nullptr)
            return true;
        const QRect area = label_->contentsRect();
        const QRect needed = label_->fontMetrics().boundingRect(
            QRect(0, 0, area.width(), kTallestMeasured), Qt::TextWrapAnywhere, Isolated(shown_));
        return needed.height() <= area.height();
    }

    // Sets the text and lays the box out at once, so that it can be measured.
    void showText(const BoxText& text)
    {
        shown_ = text;
        setText(text.text);
        nameForScreenReaders();
        layout()->activate();
    }

    // Screen readers hear the label's own text, unless it holds what the
    // accessibility bus cannot carry.
    void nameForScreenReaders()
    {
        if (label_ == nullptr)
            return;
        const QString readable = ForScreenReaders(shown_.text);
        label_->setAccessibleName(readable == shown_.text ? QString() : readable);
    }

    QLabel* textLabel() const
    {
        for (QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            if (!label->text().isEmpty())
                return label;
        }
        return nullptr;
    }

    void fitOnScreen()
    {
        const QRect available = screen()->availableGeometry();
        const QSize room = available.size() - QSize(kFrameAllowanceWidth, kFrameAllowanceHeight);
        layout()->activate();
        if (!fits(room)) {
            // The longest middle-shortened text that fits: gallop up from a
            // few characters kept at either end, then bisect, so that no trial
            // lays out much more text than finally fits.
            qsizetype fitting = 0;
            qsizetype tooMany = text_.text.size() / 2 + 1;
            for (qsizetype kept = kFirstTrial; kept < tooMany; kept *= 2) {
                showText(ElidedInMiddle(text_, kept));
                if (!fits(room)) {
                    tooMany = kept;
                    break;
                }
                fitting = kept;
            }
            while (tooMany - fitting > 1) {
                const qsizetype kept = fitting + (tooMany - fitting) / 2;
                showText(ElidedInMiddle(text_, kept));
                (fits(room) ? fitting : tooMany) = kept;
            }
            showText(ElidedInMiddle(text_, fitting));
            // Where not even the box around a bare ellipsis fits, as with a
            // font that large, shortening gains nothing and loses the message.
            if (fitting == 0 && !fits(room))
                showText(text_);
        }
        const QRect frame = frameGeometry();
        const int left = qBound(available.left(), frame.left(),
                                qMax(available.left(), available.right() + 1 - frame.width()));
        const int top = qBound(available.top(), frame.top(),
                               qMax(available.top(), available.bottom() + 1 - frame.height()));
        if (left != frame.left() || top != frame.top())
            move(left, top);
    }

    // The text as the box was given it, shortened to what it may lay out.
    BoxText text_;
    // The text the label holds now.
    BoxText shown_;
    QLabel* label_ = nullptr;
};

}  // namespace

void ShowErrorBox(const QString& title, const QString& text, TextSpan quoted)
{
    // The box must show even when a failure came from running out of
    // descriptors.
    const DescriptorReserveFreed freed;
    // The box may go with its parent while its event loop runs.
    QPointer<ErrorBox> box = new ErrorBox(title, BoxText{text, quoted}, QApplication::activeWindow());
    box->exec();
    delete box.data();
}

}  // namespace platform
