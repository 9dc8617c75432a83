#include "platform/ErrorBox.h"

#include "platform/DescriptorReserve.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>

namespace platform {

namespace {

// Room left for the window manager's frame and title bar, which are not
// known before the box is first shown.
constexpr int kFrameAllowanceWidth = 16;
constexpr int kFrameAllowanceHeight = 48;
constexpr QChar kEllipsis = u'\u2026';
constexpr qsizetype kFirstTrial = 16;
constexpr int kTallestMeasured = 1 << 20;

QString ElidedInMiddle(const QString& text, qsizetype kept)
{
    QString head = text.left(kept);
    QString tail = text.right(kept);
    if (!head.isEmpty() && head.back().isHighSurrogate())
        head.chop(1);
    if (!tail.isEmpty() && tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return head + kEllipsis + tail;
}

class ErrorBox : public QMessageBox {
public:
    ErrorBox(const QString& title, const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::Critical, title, QString(), QMessageBox::Ok, parent), text_(text)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
    }

protected:
    // QMessageBox sizes itself to its text when shown; only then is it known
    // whether the text fits.
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        fitOnScreen();
    }

private:
    // Whether the box fits in `room` and shows all of its text: QMessageBox
    // makes room for one unbreakable run of characters as for a single line
    // and clips what it wraps below that.
    bool fits(const QSize& room) const
    {
        if (width() > room.width() || height() > room.height())
            return false;
        const QLabel* label = textLabel();
        if (label == nullptr)
            return true;
        const QRect area = label->contentsRect();
        const QRect needed = label->fontMetrics().boundingRect(
            QRect(0, 0, area.width(), kTallestMeasured), Qt::TextWrapAnywhere, label->text());
        return needed.height() <= area.height();
    }

    // Sets the text and lays the box out at once, so that it can be measured.
    void showText(const QString& text)
    {
        setText(text);
        layout()->activate();
    }

    const QLabel* textLabel() const
    {
        for (const QLabel* label : findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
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
            qsizetype tooMany = text_.size() / 2 + 1;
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
        }
        const QRect frame = frameGeometry();
        const int left = qBound(available.left(), frame.left(),
                                qMax(available.left(), available.right() + 1 - frame.width()));
        const int top = qBound(available.top(), frame.top(),
                               qMax(available.top(), available.bottom() + 1 - frame.height()));
        if (left != frame.left() || top != frame.top())
            move(left, top);
    }

    QString text_;
};

}  // namespace

void ShowErrorBox(const QString& title, const QString& text)
{
    // The box must show even when a failure came from running out of
    // descriptors.
    const DescriptorReserveFreed freed;
    // The box may go with its parent while its event loop runs.
    QPointer<ErrorBox> box = new ErrorBox(title, text, QApplication::activeWindow());
    box->exec();
    delete box.data();
}

}  // namespace platform
