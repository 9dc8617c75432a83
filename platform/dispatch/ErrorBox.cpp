// SPDX-License-Identifier: MIT
#include "platform/dispatch/ErrorBox.h"

#include "platform/dispatch/ErrorBoxText.h"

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

#include <optional>

namespace platform {

namespace {

// Room left for the window manager's frame and title bar: Qt knows the frame
// only once the manager has framed the window (seen on Qt 6.4.2), after the
// box is first shown. Without it the box's frame runs off the screen and
// ErrorBoxTest.AHugeMessageKeepsTheBoxAndItsButtonOnTheScreen fails.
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
    // QMessageBox sizes itself to its text when shown, as tall as the text
    // needs however tall the screen (seen on Qt 6.4.2); only then is it known
    // whether the text fits, and a huge one is shortened here until it does.
    // Without that the OK button lies below the screen, and
    // ErrorBoxTest.AHugeMessageKeepsTheBoxAndItsButtonOnTheScreen fails.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        fitOnScreen();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == label_) {
            if (event->type() == QEvent::Paint) {
                paintText();
                return true;
            }
            if (event->type() == QEvent::FontChange)
                lines_.reset();
        }
        return QMessageBox::eventFilter(watched, event);
    }

private:
    // Where the label paints its text.
    QRect textArea() const
    {
        const int margin = label_->margin();
        return label_->contentsRect().adjusted(margin, margin, -margin, -margin);
    }

    int textFlags() const
    {
        int flags = int(QStyle::visualAlignment(Qt::LeftToRight, label_->alignment())) | Qt::TextForceLeftToRight;
        if (label_->wordWrap())
            flags |= Qt::TextWordWrap;
        return flags;
    }

    // The text as painted, broken into lines at the label's width: laid out
    // again only when the text, the label's width, its wrapping or its font
    // has changed.
    const QString& paintedLines()
    {
        const int width = textArea().width();
        const bool wrapped = label_->wordWrap();
        if (!lines_ || lines_->width != width || lines_->wrapped != wrapped) {
            const QString isolated = Isolated(shown_);
            lines_ = Lines{width, wrapped,
                           wrapped ? WithLinesBrokenAt(isolated, label_->font(), label_, width) : isolated};
        }
        return lines_->text;
    }

    int paintedHeight()
    {
        return label_->fontMetrics()
            .boundingRect(QRect(0, 0, textArea().width(), kTallestMeasured), textFlags(), paintedLines())
            .height();
    }

    // Paints the label's text as QLabel paints plain text, but left to right,
    // with the quoted part isolated and a word too long for a line broken
    // inside it, in the lines the box was sized for. QLabel (seen on Qt 6.4.2)
    // lays plain text out in the direction of its first strong character and
    // lets such a word run past its edge: without this,
    // ErrorBoxTest.TheSentenceReadsLeftToRightWhateverTheQuotedTextHolds and
    // ErrorBoxLinesTest.EveryCharacterTheBoxKeepsIsPaintedInsideIt fail.
    void paintText()
    {
        QPainter painter(label_);
        QStyleOption option;
        option.initFrom(label_);
        label_->style()->drawItemText(&painter, textArea(), textFlags(), option.palette, label_->isEnabled(),
                                      paintedLines(), label_->foregroundRole());
    }

    // QMessageBox gives the label the height of its own word wrap, which
    // keeps a word too long for a line whole and lets it run out of the
    // label (seen on Qt 6.4.2); the label is given the height of its lines as
    // painted, and the box grows with it. Without this, a long word that would
    // fit is shortened all the same, and
    // ErrorBoxE2ETest.ALongWordWithNoSpacesShowsAllOfItsCharacters fails.
    void makeRoomForTheLines()
    {
        if (label_ == nullptr)
            return;
        layout()->activate();
        const int needed = paintedHeight() + label_->height() - textArea().height();
        if (needed <= label_->height())
            return;
        label_->setMinimumHeight(needed);
        layout()->activate();
        const int height = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width())
                                                         : layout()->totalMinimumSize().height();
        setFixedSize(width(), height);
        layout()->activate();
    }

    // Whether the box fits in `room` and shows all of its text as it is
    // painted.
    bool fits(const QSize& room)
    {
        if (width() > room.width() || height() > room.height())
            return false;
        return label_ == nullptr || paintedHeight() <= textArea().height();
    }

    // Sets the text and lays the box out at once, so that it can be measured.
    void showText(const BoxText& text)
    {
        shown_ = text;
        lines_.reset();
        // QMessageBox sizes the label afresh for the new text.
        if (label_ != nullptr)
            label_->setMinimumHeight(0);
        setText(text.text);
        nameForScreenReaders();
        makeRoomForTheLines();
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
        makeRoomForTheLines();
        if (!fits(room)) {
            // The longest middle-shortened text that fits: gallop up from a
            // few characters kept at either end, then bisect, so that no trial
            // lays out much more text than finally fits. At least one
            // character is cut, or the ellipsis would stand for nothing.
            qsizetype fitting = 0;
            qsizetype tooMany = (text_.text.size() + 1) / 2;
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
    // shown_ as painted, once laid out, and the label's settings it was laid
    // out for.
    struct Lines {
        int width = 0;
        bool wrapped = false;
        QString text;
    };
    std::optional<Lines> lines_;
    QLabel* label_ = nullptr;
};

}  // namespace

void ShowErrorBox(const QString& title, const QString& text, TextSpan quoted)
{
    // The box may go with its parent while its event loop runs.
    QPointer<ErrorBox> box = new ErrorBox(title, BoxText{text, quoted}, QApplication::activeWindow());
    box->exec();
    delete box.data();
}

}  // namespace platform
