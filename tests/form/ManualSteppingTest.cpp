// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include "fern/FernMap.h"
#include "fern/PlaneMapping.h"
#include "platform/core/Conversions.h"
#include "platform/core/Random.h"
#include "plot/Markers.h"

#include <map>
#include <optional>
#include <random>
#include <set>

namespace {

using platform::TColor;

// Drives the main window with real clicks on Start, Transform, Enough, Auto and Clear, and
// compares the text fields, the button states, the counters in FernState and the pixels of the
// raster with values worked out here. The fixture seeds the program's generator and a private copy
// alike, so a test can draw the same numbers and predict where Start lands and which map Transform
// picks. That holds only while both are drawn from in step: two draws for a Start, column first,
// then one for each Transform. Tests that predict no numbers read the point back from FernState
// instead.
constexpr std::uint32_t kSeed = 20261222;

class ManualSteppingTest : public MainWindowFixture {
protected:
    // The base set-up has to come first: it activates the window, and a seed set before that would
    // be replaced.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        random_.emplace(kSeed);
        replay_.seed(kSeed);
    }

    // The generator's next 32-bit value, replayed independently of the program.
    std::uint32_t nextDraw() { return replay_(); }

    // Whether all 21 marker pixels around a plane point hold `colour`, ignoring
    // the pixels in `except` (another marker painted over them).
    bool markerIs(double x, double y, TColor colour, const std::set<std::pair<int, int>>& except = {})
    {
        // Pixels that fall outside the raster are skipped, so a marker cut off by the edge still
        // counts as painted. If every pixel is outside or in `except`, the answer is true without
        // a single colour compared.
        const PixelPosition centre = PlaneToPixel(x, y);
        for (const MarkerOffset& o : kMarkerOffsets) {
            const std::pair<int, int> at{centre.column + o.dx, centre.row + o.dy};
            if (at.first < 0 || at.first >= kDesignedAreaSide || at.second < 0 || at.second >= kDesignedAreaSide || except.count(at)) {
                continue;
            }
            if (pixel(at.first, at.second) != colour) {
                return false;
            }
        }
        return true;
    }

private:
    // Seeded once the window is up, since its activation reseeds from the clock.
    std::optional<platform::ProgramRandom> random_;
    // Must be the same engine with the same seed as the program's generator. It does not notice
    // the program's draws, so a test has to discard those it does not check.
    std::mt19937 replay_;
};

// The full stop is fixed because these tests expect the C locale; under a locale with a decimal
// comma the fields would show other text.
QString Text(double value) { return platform::RealToText(value, QLatin1Char('.')); }

TEST_F(ManualSteppingTest, StartPaintsTheDrawnPixelYellowAndShowsTheStartPoint)
{
    TForm1& f = form();
    // Values Start could not leave by chance: the text must survive the click, while both nines
    // must become 0.
    f.x_prev->setText(QStringLiteral("kept"));
    FernState.move_count = 9;
    FernState.iter_count = 9;
    // Scales a 32-bit draw to 0 .. side - 1 by taking the high half of the product; a draw of 2^31
    // gives half the side. The product needs 64 bits, and the column must be drawn before the row.
    const auto column = static_cast<int>((std::uint64_t{nextDraw()} * kDesignedAreaSide) >> 32);
    const auto row = static_cast<int>((std::uint64_t{nextDraw()} * kDesignedAreaSide) >> 32);

    click(f.Button1);

    EXPECT_EQ(FernState.rnd_x, column);
    EXPECT_EQ(FernState.rnd_y, row);
    // Fifty pixels make one plane unit, x is zero at column 250 and y grows upwards: column 300
    // gives x = 1, and a row 50 above the lower edge gives y = 1.
    EXPECT_EQ(FernState.pt_x, (column - 250) / 50.0);
    EXPECT_EQ(FernState.pt_y, (kDesignedAreaSide - row) / 50.0);
    EXPECT_EQ(PlaneToPixel(FernState.pt_x, FernState.pt_y), (PixelPosition{column, row}));
    EXPECT_EQ(pixel(column, row), platform::clYellow);
    EXPECT_TRUE(markerIs(FernState.pt_x, FernState.pt_y, platform::clYellow));
    EXPECT_EQ(f.x_beg->text(), Text(FernState.pt_x));
    EXPECT_EQ(f.y_beg->text(), Text(FernState.pt_y));
    EXPECT_EQ(f.x_prev->text(), QStringLiteral("kept"));
    EXPECT_EQ(FernState.move_count, 0);
    EXPECT_EQ(FernState.iter_count, 0);
    EXPECT_EQ(state(), ButtonState::Manual);
}

TEST_F(ManualSteppingTest, EachTransformShowsEveryValueAndMovesTheMarker)
{
    TForm1& f = form();
    // Start uses up two draws for its pixel; without discarding them here each r below would be
    // wrong.
    nextDraw();
    nextDraw();
    click(f.Button1);
    const double startX = FernState.pt_x;
    const double startY = FernState.pt_y;

    for (int step = 1; step <= 12; ++step) {
        SCOPED_TRACE(step);
        const double oldX = FernState.pt_x;
        const double oldY = FernState.pt_y;
        // Dividing by 2^32 puts r in [0, 1), with 1 itself out of reach.
        const double r = nextDraw() / 4294967296.0;
        // Each bound belongs to the map above it: r = 0.01 picks map 2, 0.86 picks map 3 and 0.93
        // picks map 4.
        const int map = r < 0.01 ? 1 : r < 0.86 ? 2 : r < 0.93 ? 3 : 4;
        // Worked out before the click, from the old point, because Transform overwrites pt_x and
        // pt_y.
        const PlanePoint next = ApplyMap(map, oldX, oldY);

        click(f.Button3);

        EXPECT_EQ(f.x_prev->text(), Text(oldX));
        EXPECT_EQ(f.y_prev->text(), Text(oldY));
        EXPECT_EQ(f.rnd_num->text(), Text(r));
        const FernMap& chosen = GetFernMap(map);
        // The order must match that of the map's texts, since the two are compared index by index.
        const QLineEdit* fields[] = {f.a11, f.a12, f.a21, f.a22, f.b1, f.b2};
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(fields[i]->text(), QString::fromLatin1(chosen.texts[i])) << i;
        }
        EXPECT_EQ(FernState.pt_x, next.x);
        EXPECT_EQ(FernState.pt_y, next.y);
        EXPECT_EQ(f.x_cur->text(), Text(next.x));
        EXPECT_EQ(f.y_cur->text(), Text(next.y));
        EXPECT_EQ(f.iter_edit->text(), QString::number(step));
        EXPECT_EQ(FernState.move_count, step);
        EXPECT_EQ(FernState.iter_count, step);

        const auto current = markerPixels(next.x, next.y);
        EXPECT_TRUE(markerIs(next.x, next.y, platform::clAqua));
        if (step == 1) {
            // The first step leaves the start marker, except where aqua covers it.
            EXPECT_TRUE(markerIs(startX, startY, platform::clYellow, current));
        } else {
            // From the second step on, the previous aqua marker is erased. Consecutive markers may
            // overlap, so the pixels of the new one are left out.
            EXPECT_TRUE(markerIs(oldX, oldY, platform::clBlack, current));
        }
        EXPECT_EQ(state(), ButtonState::Manual);
    }
}

TEST_F(ManualSteppingTest, ErasingPaintsBlackOverYellowAndGreenBeneath)
{
    TForm1& f = form();
    click(f.Button1);
    click(f.Button3);
    const double x = FernState.pt_x;
    const double y = FernState.pt_y;
    // Yellow and green under the current aqua marker, as earlier marks would be.
    DrawMarker(platform::clGreen, x, y);
    const PixelPosition centre = PlaneToPixel(x, y);
    f.Image1->Canvas().SetPixel(centre.column, centre.row, platform::clYellow);
    // This step erases the marker at the saved x and y, which now has mixed colours under it; all
    // of it must turn black, not just what was aqua.
    click(f.Button3);
    EXPECT_TRUE(markerIs(x, y, platform::clBlack, markerPixels(FernState.pt_x, FernState.pt_y)));
}

TEST_F(ManualSteppingTest, EnoughPaintsTheCurrentPointGreenInEveryState)
{
    for (const ButtonState from : {ButtonState::Idle, ButtonState::Manual, ButtonState::Auto,
                                   ButtonState::AutoFailed}) {
        SCOPED_TRACE(Name(from));
        enter(from);
        // One step moves the point off the start, so Enough is also tried with counters that are
        // not zero.
        if (from == ButtonState::Manual) {
            click(form().Button3);
        }
        // Taken after the state is entered, so that only the effect of Enough itself is compared.
        const TFernState before = FernState;
        const QString edit1 = form().Edit1->text();
        click(form().Button2);
        EXPECT_TRUE(markerIs(FernState.pt_x, FernState.pt_y, platform::clGreen));
        EXPECT_EQ(state(), ButtonState::Idle);
        EXPECT_EQ(FernState.pt_x, before.pt_x);
        EXPECT_EQ(FernState.move_count, before.move_count);
        EXPECT_EQ(FernState.iter_count, before.iter_count);
        EXPECT_EQ(FernState.auto_step, before.auto_step);
        EXPECT_EQ(FernState.point_count, before.point_count);
        EXPECT_EQ(form().Edit1->text(), edit1);
    }
}

TEST_F(ManualSteppingTest, EnoughBeforeAnyStartMarksTheBottomCentre)
{
    click(form().Button2);
    int green = 0;
    for (int row = 0; row < kDesignedAreaSide; ++row) {
        for (int column = 0; column < kDesignedAreaSide; ++column) {
            green += pixel(column, row) == platform::clGreen;
        }
    }
    // The zeroed state puts the point at (0, 0), which is column 250 and one row below the raster.
    // Only the top two rows of the marker are visible: a 5 by 5 square without its corners has 21
    // pixels, of which those rows hold 3 + 5 = 8. Hence column 248 is green in row 499 but black
    // in row 498.
    EXPECT_EQ(green, 8);
    EXPECT_EQ(pixel(250, 499), platform::clGreen);
    EXPECT_EQ(pixel(248, 499), platform::clGreen);
    EXPECT_EQ(pixel(250, 498), platform::clGreen);
    EXPECT_EQ(pixel(248, 498), platform::clBlack);
}

TEST_F(ManualSteppingTest, EnoughRightAfterStartCoversTheStartMarker)
{
    click(form().Button1);
    click(form().Button2);
    EXPECT_TRUE(markerIs(FernState.pt_x, FernState.pt_y, platform::clGreen));
}

TEST_F(ManualSteppingTest, StartAfterAWalkBeginsAfresh)
{
    TForm1& f = form();
    click(f.Button1);
    click(f.Button3);
    click(f.Button3);
    click(f.Button2);
    EXPECT_EQ(f.iter_edit->text(), QStringLiteral("2"));
    const double endX = FernState.pt_x;
    const double endY = FernState.pt_y;
    click(f.Button1);
    EXPECT_EQ(FernState.move_count, 0);
    EXPECT_EQ(FernState.iter_count, 0);
    // The first Transform of the new walk erases nothing, and the old end mark stays.
    click(f.Button3);
    // The new walk may cross the old end mark, so the pixels of its two markers are excluded.
    EXPECT_TRUE(markerIs(endX, endY, platform::clGreen,
                         [&] {
                             auto covered = markerPixels(FernState.pt_x, FernState.pt_y);
                             // The start is rebuilt from the drawn pixel because pt_x and pt_y
                             // already hold the point after the Transform.
                             const auto start = PixelToPlane(FernState.rnd_x, FernState.rnd_y);
                             for (const auto& p : markerPixels(start.x, start.y)) covered.insert(p);
                             return covered;
                         }()));
}

// `handlerRuns` is kept apart from `to` because an unchanged state does not show whether the click
// was taken: Clear in Idle runs and stays in Idle, while Transform in Idle does nothing.
struct Transition {
    ButtonState from;
    const char* button;
    ButtonState to;
    bool handlerRuns;
};

// Covers all 20 pairs of four states and five buttons. A disabled button ignores the click, so its
// row expects the same state and no change.
TEST_F(ManualSteppingTest, ButtonsFollowTheTransitionTableUnderRealClicks)
{
    // Auto runs here with interval 0, so it never ticks.
    const Transition table[] = {
        {ButtonState::Idle, "Start", ButtonState::Manual, true},
        {ButtonState::Idle, "Transform", ButtonState::Idle, false},
        {ButtonState::Idle, "Enough", ButtonState::Idle, true},
        {ButtonState::Idle, "Auto", ButtonState::Auto, true},
        {ButtonState::Idle, "Clear", ButtonState::Idle, true},
        {ButtonState::Manual, "Start", ButtonState::Manual, false},
        {ButtonState::Manual, "Transform", ButtonState::Manual, true},
        {ButtonState::Manual, "Enough", ButtonState::Idle, true},
        {ButtonState::Manual, "Auto", ButtonState::Manual, false},
        {ButtonState::Manual, "Clear", ButtonState::Manual, true},
        {ButtonState::Auto, "Start", ButtonState::Auto, false},
        {ButtonState::Auto, "Transform", ButtonState::Auto, false},
        {ButtonState::Auto, "Enough", ButtonState::Idle, true},
        {ButtonState::Auto, "Auto", ButtonState::Auto, false},
        {ButtonState::Auto, "Clear", ButtonState::Auto, true},
        {ButtonState::AutoFailed, "Start", ButtonState::AutoFailed, false},
        {ButtonState::AutoFailed, "Transform", ButtonState::AutoFailed, false},
        {ButtonState::AutoFailed, "Enough", ButtonState::Idle, true},
        {ButtonState::AutoFailed, "Auto", ButtonState::Auto, true},
        {ButtonState::AutoFailed, "Clear", ButtonState::AutoFailed, true},
    };
    TForm1& f = form();
    const std::map<std::string, QWidget*> buttons = {
        {"Start", f.Button1}, {"Transform", f.Button3}, {"Enough", f.Button2},
        {"Auto", f.autobutton}, {"Clear", f.Button4}};
    for (const Transition& row : table) {
        SCOPED_TRACE(std::string(Name(row.from)) + " + " + row.button);
        enter(row.from);
        // Entering AutoFailed leaves "soon" here, which would raise the error box again; with 0
        // Auto is accepted and its timer stays silent.
        f.Edit2->setText(QStringLiteral("0"));
        // Marks that every handler changes: on a white raster every marker
        // and Clear show, and Auto resets the counters.
        platform::TCanvas& canvas = f.Image1->Canvas();
        canvas.SetBrushColor(platform::clWhite);
        canvas.FillRect({0, 0, kDesignedAreaSide, kDesignedAreaSide});
        FernState.auto_step = 77;
        FernState.move_count = 77;
        const TFernState before = FernState;
        const QString iterText = f.iter_edit->text();
        // A deep copy, so that what the click paints cannot reach the picture it is compared with.
        const QImage raster = f.Image1->Picture().copy();
        click(buttons.at(row.button));
        EXPECT_EQ(state(), row.to);
        // One difference is enough, as the handlers leave different traces: Enough only paints,
        // for instance, while Auto resets counters.
        const bool changed = f.Image1->Picture() != raster || f.iter_edit->text() != iterText ||
                             FernState.auto_step != before.auto_step ||
                             FernState.move_count != before.move_count;
        EXPECT_EQ(changed, row.handlerRuns);
        click(f.Button2);
    }
}

TEST_F(ManualSteppingTest, OutputFieldsIgnoreWhatIsTypedIntoThem)
{
    TForm1& f = form();
    click(f.Button1);
    click(f.Button3);
    const double x = FernState.pt_x;
    f.x_cur->setFocus();
    QTest::keyClicks(f.x_cur, "999");
    // The program computes from FernState, not from the text shown: typing leaves the point as it
    // was, and the next Transform starts from the saved x and rewrites the field.
    EXPECT_EQ(FernState.pt_x, x);
    click(f.Button3);
    EXPECT_EQ(f.x_cur->text(), Text(FernState.pt_x));
    EXPECT_EQ(f.x_prev->text(), Text(x));
}

}  // namespace
