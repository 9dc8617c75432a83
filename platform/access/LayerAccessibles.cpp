// SPDX-License-Identifier: MIT
#include "platform/access/LayerAccessibles.h"

#include "platform/access/ScreenPixels.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVariant>

#include <algorithm>

namespace platform {

namespace {

constexpr QChar kShownNul(0x2400);
// Qt 6.4.2's QWidgetLineControl::rectForPos reports the cursor's rectangle
// this much left of the cursor itself, to repaint around it.
constexpr int kCursorRectangleLead = 5;

// Qt's own accessibles drop a caption's mnemonic marks.
QString WithoutMnemonics(QString caption)
{
    for (qsizetype at = caption.indexOf(u'&'); at >= 0 && at < caption.size(); at = caption.indexOf(u'&', at + 1))
        caption.remove(at, 1);
    return caption;
}

}  // namespace

QString SpokenText(const QString& text)
{
    QString spoken = text;
    spoken.replace(QChar(u'\0'), kShownNul);
    return spoken;
}

LayerAccessible::LayerAccessible(QWidget* widget, QAccessible::Role role) : QAccessibleWidget(widget, role)
{
}

QRect LayerAccessible::rect() const
{
    if (!widget()->isVisible())
        return {};
    return ScreenRect(widget());
}

QAccessibleInterface* LayerAccessible::childAt(int x, int y) const
{
    const QWidget* self = widget();
    if (!rect().contains(x, y))
        return nullptr;
    const QWidget* window = self->window();
    // What QApplication sends a click there to: the topmost visible child
    // that does not let the mouse through.
    QWidget* hit = window->childAt(WindowPointAt(self, {x, y}));
    while (hit != nullptr && hit->parentWidget() != self)
        hit = hit->parentWidget();
    return hit != nullptr ? QAccessible::queryAccessibleInterface(hit) : nullptr;
}

ButtonAccessible::ButtonAccessible(QWidget* button, QAccessible::Role role) : LayerAccessible(button, role)
{
}

QString ButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return WithoutMnemonics(static_cast<QAbstractButton*>(widget())->text());
    return LayerAccessible::text(t);
}

QAccessible::State ButtonAccessible::state() const
{
    QAccessible::State state = LayerAccessible::state();
    const auto* button = static_cast<const QAbstractButton*>(widget());
    state.checkable = button->isCheckable();
    state.checked = button->isChecked();
    state.pressed = button->isDown();
    if (const auto* push = qobject_cast<const QPushButton*>(button))
        state.defaultButton = push->isDefault();
    return state;
}

QStringList ButtonAccessible::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << (role() == QAccessible::CheckBox ? toggleAction() : pressAction());
    return names + LayerAccessible::actionNames();
}

void ButtonAccessible::doAction(const QString& actionName)
{
    if (!widget()->isEnabled())
        return;
    if (actionName == pressAction() || actionName == toggleAction())
        static_cast<QAbstractButton*>(widget())->animateClick();
    else
        LayerAccessible::doAction(actionName);
}

LabelAccessible::LabelAccessible(QWidget* label) : LayerAccessible(label, QAccessible::StaticText)
{
}

QString LabelAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return static_cast<QLabel*>(widget())->text();
    return LayerAccessible::text(t);
}

QAccessible::State LabelAccessible::state() const
{
    QAccessible::State state = LayerAccessible::state();
    state.readOnly = true;
    return state;
}

EditAccessible::EditAccessible(QLineEdit* edit) : LayerAccessible(edit, QAccessible::EditableText)
{
}

QLineEdit* EditAccessible::edit() const
{
    return static_cast<QLineEdit*>(widget());
}

QString EditAccessible::shown() const
{
    return SpokenText(edit()->text());
}

void* EditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return LayerAccessible::interface_cast(t);
}

QString EditAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return shown();
    return LayerAccessible::text(t);
}

void EditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t == QAccessible::Value)
        edit()->setText(text);
    else
        LayerAccessible::setText(t, text);
}

QAccessible::State EditAccessible::state() const
{
    QAccessible::State state = LayerAccessible::state();
    state.editable = !edit()->isReadOnly();
    state.readOnly = edit()->isReadOnly();
    state.selectableText = true;
    return state;
}

void EditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    // -1 when nothing is selected, which AT-SPI's bridge reports as the cursor.
    *startOffset = edit()->selectionStart();
    *endOffset = *startOffset < 0 ? -1 : edit()->selectionEnd();
}

int EditAccessible::selectionCount() const
{
    return edit()->hasSelectedText() ? 1 : 0;
}

void EditAccessible::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
}

void EditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        edit()->deselect();
}

void EditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        edit()->setSelection(startOffset, endOffset - startOffset);
}

int EditAccessible::cursorPosition() const
{
    return edit()->cursorPosition();
}

void EditAccessible::setCursorPosition(int position)
{
    edit()->setCursorPosition(position);
}

QString EditAccessible::text(int startOffset, int endOffset) const
{
    if (startOffset > endOffset)
        return {};
    return shown().mid(startOffset, endOffset - startOffset);
}

int EditAccessible::characterCount() const
{
    return static_cast<int>(edit()->text().size());
}

QRect EditAccessible::characterRect(int offset) const
{
    const QString text = edit()->displayText();
    if (offset < 0 || offset >= text.size())
        return {};
    // Where the cursor before the character would stand, from where it
    // stands now: the field's scrolling is Qt's own.
    const QFontMetrics metrics(edit()->font());
    const QRect cursor = edit()->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int cursorAdvance = metrics.horizontalAdvance(text.left(edit()->cursorPosition()));
    const int left = cursor.x() + kCursorRectangleLead - cursorAdvance + metrics.horizontalAdvance(text.left(offset));
    const int width = metrics.horizontalAdvance(text.mid(offset, 1));
    return ScreenRect(edit(), QRect(left, cursor.y(), width, cursor.height()));
}

int EditAccessible::offsetAtPoint(const QPoint& point) const
{
    for (int offset = 0; offset < characterCount(); ++offset) {
        if (characterRect(offset).contains(point))
            return offset;
    }
    return -1;
}

void EditAccessible::scrollToSubstring(int startIndex, int /*endIndex*/)
{
    edit()->setCursorPosition(startIndex);
}

QString EditAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void EditAccessible::deleteText(int startOffset, int endOffset)
{
    edit()->setText(edit()->text().remove(startOffset, endOffset - startOffset));
}

void EditAccessible::insertText(int offset, const QString& text)
{
    edit()->setText(edit()->text().insert(offset, text));
}

void EditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    edit()->setText(edit()->text().replace(startOffset, endOffset - startOffset, text));
}

}  // namespace platform
