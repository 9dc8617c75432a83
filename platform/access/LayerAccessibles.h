// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>
#include <QString>

class QLineEdit;

namespace platform {

// What every accessible of the layer shares: it stands where the screen
// shows it (ScreenPixels.h), and the child at a point is the one a click
// there reaches. Qt 6.4.2's QAccessibleObject::childAt takes the first child
// in creation order whose rectangle holds the point: a bevel, made below the
// controls it frames and transparent to the mouse, before the button over it.
// No version bounds this either;
// ScreenReaderScaleE2ETest.TheObjectAtAPointIsWhatAClickThereReaches fails
// without it.
class LayerAccessible : public QAccessibleWidget {
public:
    LayerAccessible(QWidget* widget, QAccessible::Role role);

    QRect rect() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
};

// A push button or check box: named by its caption, pressed or toggled by
// its one action, as Qt's own QAccessibleButton does.
class ButtonAccessible : public LayerAccessible {
public:
    ButtonAccessible(QWidget* button, QAccessible::Role role);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
};

// A label: named by its caption.
class LabelAccessible : public LayerAccessible {
public:
    explicit LabelAccessible(QWidget* label);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
};

// An edit field, as a screen reader reads it at any moment: the text as it
// is, a NUL shown as U+2400 SYMBOL FOR NULL, one character for one (over
// D-Bus a NUL would end the string), the selection and the cursor as they
// are, and the whole text as one run without attributes. Qt 6.4.2's
// QAccessibleLineEdit::attributes gives a run of no characters at every
// offset, from which Orca 43 builds the selected text one character short:
// on Tab into "10", all selected, it speaks "10 selected", then "1 selected".
// ScreenReaderScaleE2ETest.AFieldTakingTheFocusIsReadWithItsWholeTextSelected
// fails without it.
class EditAccessible : public LayerAccessible,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit EditAccessible(QLineEdit* edit);

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* edit() const;
    QString shown() const;
};

// A field's text as a screen reader is given it: every NUL as U+2400.
QString SpokenText(const QString& text);

}  // namespace platform
