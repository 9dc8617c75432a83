// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"
#include "TimerAccess.h"

#include "platform/core/Random.h"

#include <QAccessible>
#include <QAccessibleTextInterface>

#include <utility>
#include <vector>

namespace {

// The cursor as a screen reader reads it: the text interface's caret offset.
int AccessibleCursor(QWidget* field)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
    if (accessible == nullptr || accessible->textInterface() == nullptr)
        return -1;
    return accessible->textInterface()->cursorPosition();
}

using FieldCursorTest = MainWindowFixture;

// A long value such as "0.773522195406258" scrolled to its end would hide its
// sign and integer part.
TEST_F(FieldCursorTest, EveryFieldTheProgramWritesShowsItsTextFromTheStart)
{
    TForm1& f = form();
    const platform::ProgramRandom seeded(77);
    f.iter_edit->setText(QStringLiteral("2"));
    f.Edit2->setText(QStringLiteral("100000000"));
    click(f.autobutton);
    for (int t = 0; t < 2; ++t)
        platform::TimerAccess::Tick(*f.Timer1);
    ASSERT_EQ(f.Edit1->Text(), QStringLiteral("1"));
    click(f.Button2);
    click(f.Button1);
    for (int step = 0; step < 3; ++step)
        click(f.Button3);

    const std::vector<std::pair<const char*, TEdit*>> written = {
        {"x_beg", f.x_beg},   {"y_beg", f.y_beg},   {"x_prev", f.x_prev}, {"y_prev", f.y_prev},
        {"rnd_num", f.rnd_num}, {"a11", f.a11},     {"a12", f.a12},       {"a21", f.a21},
        {"a22", f.a22},       {"b1", f.b1},         {"b2", f.b2},         {"x_cur", f.x_cur},
        {"y_cur", f.y_cur},   {"iter_edit", f.iter_edit}, {"Edit1", f.Edit1},
    };
    for (const auto& [name, field] : written) {
        SCOPED_TRACE(name);
        ASSERT_FALSE(field->Text().isEmpty());
        EXPECT_EQ(field->cursorPosition(), 0) << field->Text().toStdString();
        EXPECT_EQ(AccessibleCursor(field), 0);
        EXPECT_FALSE(field->hasSelectedText());
    }
    // The random number has more digits than its field shows.
    EXPECT_GT(f.rnd_num->fontMetrics().horizontalAdvance(f.rnd_num->Text()), f.rnd_num->width());
}

// What a user types stays where the user's cursor puts it.
TEST_F(FieldCursorTest, TypingLeavesTheCursorAfterWhatWasTyped)
{
    TEdit* field = form().Edit2;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("250"));
    EXPECT_EQ(field->Text(), QStringLiteral("250"));
    EXPECT_EQ(field->cursorPosition(), 3);
}

}  // namespace
