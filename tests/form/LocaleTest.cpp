// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include "platform/core/Random.h"

#include <QLocale>

namespace {

// Run with LANG=ru_RU.UTF-8: computed numbers take the locale's comma, the
// fixed coefficient texts keep their full stop.
using LocaleTest = MainWindowFixture;

TEST_F(LocaleTest, ComputedNumbersUseTheLocaleSeparatorAndCoefficientsAFullStop)
{
    ASSERT_EQ(QLocale::system().decimalPoint(), QStringLiteral(","));
    TForm1& f = form();
    const platform::ProgramRandom seeded(7);
    // Redraw until the start point has a fractional coordinate.
    do {
        click(f.Button2);
        click(f.Button1);
    } while (!f.x_beg->text().contains(QLatin1Char(',')));
    EXPECT_FALSE(f.x_beg->text().contains(QLatin1Char('.')));

    bool sawComputedComma = false;
    bool sawCoefficientPoint = false;
    for (int step = 0; step < 20; ++step) {
        click(f.Button3);
        for (const QLineEdit* computed : {f.x_prev, f.y_prev, f.rnd_num, f.x_cur, f.y_cur}) {
            EXPECT_FALSE(computed->text().contains(QLatin1Char('.'))) << computed->text().toStdString();
            sawComputedComma = sawComputedComma || computed->text().contains(QLatin1Char(','));
        }
        for (const QLineEdit* coefficient : {f.a11, f.a12, f.a21, f.a22, f.b1, f.b2}) {
            EXPECT_FALSE(coefficient->text().contains(QLatin1Char(',')));
            sawCoefficientPoint = sawCoefficientPoint || coefficient->text().contains(QLatin1Char('.'));
        }
    }
    EXPECT_TRUE(sawComputedComma);
    EXPECT_TRUE(sawCoefficientPoint);
}

}  // namespace
