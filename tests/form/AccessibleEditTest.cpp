// SPDX-License-Identifier: MIT
#include "platform/controls/Edit.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// What a screen reader reads of an edit field through its accessible, here
// without AT-SPI in between (ScreenReaderScaleE2ETest reads it through AT-SPI).
struct Read {
    QString text;
    int count = 0;
    int selectionStart = 0;
    int selectionEnd = 0;
    int runStart = 0;
    int runEnd = 0;
};

Read ReadField(platform::TEdit& edit)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&edit);
    QAccessibleTextInterface* text = accessible ? accessible->textInterface() : nullptr;
    if (text == nullptr)
        return {};
    Read read;
    read.count = text->characterCount();
    read.text = text->text(0, read.count);
    text->selection(0, &read.selectionStart, &read.selectionEnd);
    text->attributes(0, &read.runStart, &read.runEnd);
    return read;
}

// Over D-Bus a string ends at a NUL: the field's NUL is read as U+2400, one
// character for one, so the offsets of what follows it still hold.
TEST(AccessibleEditTest, TheWholeTextIsReadSelectedANulShownAsSuch)
{
    const struct {
        const char* name;
        QString text;
        QString read;
    } cases[] = {
        {"a number", QStringLiteral("-1,98"), QStringLiteral("-1,98")},
        {"a NUL inside", QStringLiteral("1") + QChar(u'\0') + QStringLiteral("2"),
         QStringLiteral("1") + QChar(0x2400) + QStringLiteral("2")},
        {"a NUL at the end", QStringLiteral("10") + QChar(u'\0'), QStringLiteral("10") + QChar(0x2400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::TEdit edit;
        edit.SetText(c.text);
        edit.selectAll();
        const Read read = ReadField(edit);
        const int length = static_cast<int>(c.text.size());
        EXPECT_EQ(read.text, c.read);
        EXPECT_EQ(read.count, length);
        EXPECT_EQ(read.selectionStart, 0);
        EXPECT_EQ(read.selectionEnd, length);
        EXPECT_EQ(read.runStart, 0) << "one attribute run over the whole text";
        EXPECT_EQ(read.runEnd, length) << "one attribute run over the whole text";
    }
}

TEST(AccessibleEditTest, WithNothingSelectedTheSelectionIsNone)
{
    platform::TEdit edit;
    edit.SetText(QStringLiteral("15"));
    const Read read = ReadField(edit);
    EXPECT_EQ(read.selectionStart, -1);
    EXPECT_EQ(read.selectionEnd, -1);
}

// Where each character stands, as a screen reader's review of a field by
// mouse or braille finds it: inside the field, one after another, and found
// again at its own centre.
TEST(AccessibleEditTest, EachCharacterStandsInsideTheFieldAndIsFoundAtItsCentre)
{
    QWidget window;
    window.resize(200, 60);
    auto* edit = new platform::TEdit(&window);
    edit->setGeometry(20, 10, 120, 21);
    edit->SetText(QStringLiteral("-0.04"));
    window.show();
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTextInterface* text = accessible->textInterface();
    ASSERT_NE(text, nullptr);
    const QRect field = accessible->rect();
    int previousRight = field.left();
    for (int offset = 0; offset < text->characterCount(); ++offset) {
        SCOPED_TRACE(offset);
        const QRect character = text->characterRect(offset);
        EXPECT_TRUE(field.contains(character)) << "outside the field";
        EXPECT_GE(character.left(), previousRight) << "before the character ahead of it";
        previousRight = character.right();
        EXPECT_EQ(text->offsetAtPoint(character.center()), offset);
    }
}

}  // namespace
