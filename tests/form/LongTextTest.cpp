// SPDX-License-Identifier: MIT
// A text of 100 000 characters in iter_edit: Auto shows an error box that
// fits the screen, with the text's beginning and no more than a few thousand
// characters, and the program goes on.

#include "ErrorBoxProbe.h"
#include "MainWindowFixture.h"
#include "TimerAccess.h"

#include "platform/core/Random.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cstdio>

namespace {

constexpr qsizetype kLength = 100'000;
constexpr qsizetype kLongest = 1'000'000;
// The box shows at least this much of the text's beginning.
constexpr qsizetype kShownAtLeast = 10;
// The most characters the box is given to lay out.
constexpr qsizetype kMostHandedToTheBox = 4096;

QString Repeated(const QString& piece, qsizetype length = kLength)
{
    QString text;
    text.reserve(length);
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

struct LongTextCase {
    const char* name;
    QString text;
};

using LongTextTest = MainWindowFixture;

TEST_F(LongTextTest, AutoShowsABoxThatFitsTheScreenAndTheProgramGoesOn)
{
    const LongTextCase cases[] = {
        // One unbroken line, far too wide; a decimal far out of range.
        {"digits", Repeated(QStringLiteral("1234567890"))},
        // Words that wrap into far too many lines.
        {"words", Repeated(QStringLiteral("fern leaf "))},
        // Characters of two UTF-16 units each, which a cut must not split.
        {"astral", Repeated(QString::fromUtf8("\xF0\x9F\x8C\xBF"))},
        // Right-to-left words, far slower to lay out than left-to-right ones.
        {"right to left", Repeated(QString::fromUtf8("שלום עולם "))},
        // Ten times as long, in both directions.
        {"10^6 digits", Repeated(QStringLiteral("1234567890"), kLongest)},
        {"10^6 right to left", Repeated(QString::fromUtf8("שלום עולם "), kLongest)},
    };
    TForm1& f = form();
    const platform::ProgramRandom seeded(3);
    for (const LongTextCase& row : cases) {
        SCOPED_TRACE(row.name);
        enter(ButtonState::Idle);
        // Pasted in one go, as a user would bring such a text.
        QGuiApplication::clipboard()->setText(row.text);
        QTest::keyClick(f.iter_edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(f.iter_edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(f.iter_edit->text(), row.text);

        const SeenBox box = WatchErrorBox([&] { click(f.autobutton); });
        ASSERT_TRUE(box.shown);
        std::printf("%s: box %dx%d at %d,%d on %dx%d, showing %lld of %lld characters\n", row.name, box.frame.width(),
                    box.frame.height(), box.frame.x(), box.frame.y(), box.available.width(), box.available.height(),
                    static_cast<long long>(box.text.size()), static_cast<long long>(row.text.size()));
        EXPECT_TRUE(box.hasOk);
        EXPECT_TRUE(box.available.contains(box.frame)) << "frame " << box.frame.x() << "," << box.frame.y() << " "
                                                       << box.frame.width() << "x" << box.frame.height();
        EXPECT_TRUE(box.available.contains(box.okGlobal));
        EXPECT_TRUE(box.text.startsWith(QLatin1Char('\'') + row.text.left(kShownAtLeast)))
            << box.text.left(40).toStdString();
        EXPECT_LE(box.text.size(), kMostHandedToTheBox);
        EXPECT_TRUE(box.text.isValidUtf16());

        EXPECT_EQ(state(), ButtonState::Idle);
        EXPECT_EQ(FernState.auto_step, 1);
        EXPECT_EQ(f.iter_edit->text(), row.text);

        // A valid run afterwards: one trajectory of three ticks.
        f.iter_edit->setText(QStringLiteral("3"));
        f.Edit2->setText(QStringLiteral("100000000"));  // only the test's ticks come
        click(f.autobutton);
        ASSERT_EQ(state(), ButtonState::Auto);
        for (int tick = 0; tick < 3; ++tick)
            platform::TimerAccess::Tick(*f.Timer1);
        EXPECT_EQ(FernState.point_count, 1);
        EXPECT_EQ(f.Edit1->text(), QStringLiteral("1"));
    }
}

}  // namespace
