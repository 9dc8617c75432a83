// SPDX-License-Identifier: MIT
#include "ActivationBlocker.h"
#include "MainWindowFixture.h"

#include "platform/core/Color.h"
#include "platform/core/Random.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

#include <optional>
#include <set>

namespace {

constexpr int kDesignedSide = kDesignedAreaSide;
constexpr int kDesignedOrgCol = kDesignedAreaSide / 2;
constexpr int kDesignedOrgRow = kDesignedAreaSide;
// Far beyond any millisecond of a day, so the clock cannot give it again.
constexpr std::uint32_t kKnownSeed = 4'000'000'000u;
// Generous, for a loaded machine; the waits end as soon as their condition holds.
constexpr int kWaitMs = 20'000;

// The main window shown but never activated, as on a compositor without a
// seat or under a desktop that declines to focus it, and driven only through
// the press actions a screen reader uses.
class UnactivatedWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FernState = TFernState{};
        form_ = std::make_unique<TForm1>();
        Form1 = form_.get();
        const platform::TNotifyEvent activate = form_->OnActivate;
        form_->OnActivate = [this, activate](QObject* sender) {
            ++activations_;
            activate(sender);
        };
        blocker_ = new ActivationBlocker(form_.get());
        form_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
        ASSERT_FALSE(form_->HasActivated());
    }

    void TearDown() override
    {
        form_.reset();
        Form1 = nullptr;
        FernState = TFernState{};
    }

    void press(QWidget* button)
    {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    }

    // The colours the raster holds, each once.
    std::set<platform::TColor> colours()
    {
        std::set<platform::TColor> seen;
        for (int row = 0; row < form_->Image1->height(); ++row)
            for (int column = 0; column < form_->Image1->width(); ++column)
                seen.insert(form_->Image1->Canvas().Pixel(column, row));
        return seen;
    }

    std::unique_ptr<TForm1> form_;
    ActivationBlocker* blocker_ = nullptr;
    int activations_ = 0;
};

TEST_F(UnactivatedWindowTest, AutoPressedFirstDrawsOnABlackAreaAroundTheOrigin)
{
    TForm1& f = *form_;
    f.Edit2->setText(QStringLiteral("1"));
    press(f.autobutton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Edit1->text() == QStringLiteral("3"); }, kWaitMs))
        << "waited for three marks of automatic mode; Edit1 shows \"" << f.Edit1->text().toStdString()
        << "\"";
    press(f.Button2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Button1->isEnabled(); }, kWaitMs)) << "waited for Enough";

    EXPECT_EQ(activations_, 1);
    EXPECT_EQ(FernState.org_col, kDesignedOrgCol);
    EXPECT_EQ(FernState.org_row, kDesignedOrgRow);
    const std::set<platform::TColor> painted{platform::clBlack, platform::clYellow, platform::clAqua,
                                             platform::clGreen};
    for (platform::TColor colour : colours())
        EXPECT_TRUE(painted.count(colour)) << "the raster holds colour " << std::hex << colour;
    // No mark piled up in the corner, as with the origin left at (0, 0).
    EXPECT_EQ(form_->Image1->Canvas().Pixel(0, 0), platform::clBlack);

    // When the desktop activates the window at last, it is prepared already.
    delete blocker_;
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(activations_, 1);
    EXPECT_EQ(FernState.org_col, kDesignedOrgCol);
}

TEST_F(UnactivatedWindowTest, StartPressedFirstReseedsTheGenerator)
{
    TForm1& f = *form_;
    std::optional<platform::ProgramRandom> known(std::in_place, kKnownSeed);
    const double unseededColumn = platform::RandomInt(kDesignedSide);
    const double unseededRow = platform::RandomInt(kDesignedSide);
    known.emplace(kKnownSeed);

    press(f.Button1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.x_beg->text().isEmpty(); }, kWaitMs))
        << "waited for Start to show the start point";

    EXPECT_EQ(activations_, 1);
    EXPECT_NE(std::pair(FernState.rnd_x, FernState.rnd_y), std::pair(unseededColumn, unseededRow))
        << "the start point came from the generator as it was before activation";
    const std::set<platform::TColor> expected{platform::clBlack, platform::clYellow};
    EXPECT_EQ(colours(), expected);
}

}  // namespace
