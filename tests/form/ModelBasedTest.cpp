// SPDX-License-Identifier: MIT
// Random events against the real window, held after each one against a model
// of the enabling states, the counters and the texts: real clicks on every
// button (the disabled ones too), the timer's ticks, texts typed into the
// fields, the check box, and now and then a refused timer.
//
// ZORVI1_MODEL_SEED and ZORVI1_MODEL_EVENTS choose another run.

#include "MainWindowFixture.h"
#include "ProgramModel.h"
#include "RefusedTimers.h"
#include "TimerAccess.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/core/Random.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTimer>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr std::uint32_t kDefaultSeed = 20240611;
constexpr long kDefaultEvents = 100'000;
// Often enough that repaints and other posted work never pile up.
constexpr long kEventsBetweenProcessing = 64;
// Length of the trail printed with a failure; older events are dropped.
constexpr std::size_t kHistoryShown = 12;

// The fields only manual stepping writes, in this order.
constexpr std::size_t kManualFields = 13;
// Kept in step with manualFields(), since a fault names a field by its index there. The test also
// relies on the places: 0 and 1 are the start point, 2 and 3 the previous point, 11 and 12 the
// current one.
const char* const kManualFieldNames[kManualFields] = {"x_beg", "y_beg", "x_prev", "y_prev", "rnd_num", "a11", "a12",
                                                      "a21",   "a22",   "b1",     "b2",     "x_cur",   "y_cur"};

// The values index eventsSeen, whose size is the number of rows in kEvents. An event added here
// needs a row there too, or it is never drawn and the array is too short for it.
enum class Event {
    ClickStart,
    ClickTransform,
    ClickEnough,
    ClickAuto,
    ClickClear,
    Tick,
    TypeIterText,
    TypeIntervalText,
    ToggleShowStartPoints,
    ToggleRefuseTimers,
    CountersNearTheEdge,
};

// The weight is a share of the sum, not a percentage: the rows below add up to 94, so a tick comes
// up 40 times in 94.
struct WeightedEvent {
    Event event;
    int weight;
};

// Ticks dominate, so that trajectories end and the count moves; Auto clicks
// are frequent enough to meet every kind of text.
constexpr WeightedEvent kEvents[] = {
    {Event::ClickStart, 7},        {Event::ClickTransform, 12},       {Event::ClickEnough, 6},
    {Event::ClickAuto, 8},         {Event::ClickClear, 2},            {Event::Tick, 40},
    {Event::TypeIterText, 8},      {Event::TypeIntervalText, 6},      {Event::ToggleShowStartPoints, 3},
    {Event::ToggleRefuseTimers, 1}, {Event::CountersNearTheEdge, 1},
};

// Trajectory lengths: short ones so that trajectories end, the edges of the
// range, and texts the conversion must refuse.
const char* const kIterTexts[] = {
    "1", "2", "3", "4", "5", "7", "15", " 5", "  3", "+2", "$1F", "x3", "0X2", "$0000000004", "0", "-3",
    "2147483647", "-2147483648", "$FFFFFFFF", "$80000000",
    "", " ", "5 ", "abc", "2147483648", "-2147483649", "0x", "$", "-", "+-5", "1e3", "3.0", "$100000000",
};

// Intervals that never tick by themselves in a test's lifetime, or never at
// all (0), and texts the conversion must refuse. The test's ticks are its own.
const char* const kIntervalTexts[] = {
    "0", " 0", "-0", "$0", "100000000", "-1", "$FFFFFFFF", "$80000000", "-100000000", "2147483647", "x5F5E100",
    "", "abc", "10 ", "0x", "2147483648", "$100000000", "1.5", "- 1",
};

const char* Name(Event event)
{
    switch (event) {
    case Event::ClickStart: return "click Start";
    case Event::ClickTransform: return "click Transform";
    case Event::ClickEnough: return "click Enough";
    case Event::ClickAuto: return "click Auto";
    case Event::ClickClear: return "click Clear";
    case Event::Tick: return "tick";
    case Event::TypeIterText: return "type into iter_edit";
    case Event::TypeIntervalText: return "type into Edit2";
    case Event::ToggleShowStartPoints: return "toggle show_beg";
    case Event::ToggleRefuseTimers: return "toggle timer refusal";
    case Event::CountersNearTheEdge: return "counters near 2^31 - 1";
    }
    return "?";
}

template <class T>
std::string Show(const T& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

// A QString has no std::ostream operator, so the template above cannot take it. The quotes make
// empty texts and leading or trailing spaces visible in a fault.
std::string Show(const QString& text)
{
    return '"' + text.toStdString() + '"';
}

class ModelBasedTest : public MainWindowFixture {
protected:
    // Clicks `button`; an error box it raises is read and closed with OK.
    // Gives its text, or what is wrong with the box.
    std::optional<QString> clickClosingBox(QWidget* button)
    {
        const SeenBox box = clickExpectingErrorBox(button);
        // No box is an ordinary result, which the test holds against the model's own empty answer.
        if (!box.shown)
            return std::nullopt;
        // A faulty box is reported through the returned text: it cannot equal the message the
        // model expects, so the comparison in the test fails and shows the reason.
        if (box.title != platform::Title())
            return QStringLiteral("wrong title: ") + box.title;
        if (!box.hasOk)
            return QStringLiteral("no OK button: ") + box.text;
        return box.text;
    }

    // Replaces the whole text of `edit` by typing, as a user would.
    static void type(TEdit* edit, const QString& text)
    {
        // Selecting and deleting first matters most for an empty `text`: keyClicks then sends
        // nothing, and the old text would stay.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // The order must be that of kManualFieldNames.
    std::array<TEdit*, kManualFields> manualFields()
    {
        TForm1& f = form();
        return {f.x_beg, f.y_beg, f.x_prev, f.y_prev, f.rnd_num, f.a11, f.a12,
                f.a21,   f.a22,   f.b1,     f.b2,     f.x_cur,   f.y_cur};
    }

    std::array<QString, kManualFields> manualTexts()
    {
        std::array<QString, kManualFields> texts;
        const auto fields = manualFields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            texts[i] = fields[i]->text();
        return texts;
    }

    // Reads each row as 32-bit pixels, so the raster must have such a format. The mask drops the
    // alpha byte, leaving colour alone to decide; a raster without pixels counts as black.
    bool rasterAllBlack()
    {
        const QImage& raster = form().Image1->Picture();
        for (int row = 0; row < raster.height(); ++row) {
            const auto* line = reinterpret_cast<const QRgb*>(raster.constScanLine(row));
            for (int column = 0; column < raster.width(); ++column) {
                if ((line[column] & RGB_MASK) != 0)
                    return false;
            }
        }
        return true;
    }

    // Every difference between the window and the model, or an empty string.
    std::string differences(const ProgramModel& model)
    {
        std::string out;
        // Appends instead of stopping at the first mismatch, so one fault lists everything that
        // went out of step with the same event.
        const auto compare = [&](const char* what, const auto& seen, const auto& expected) {
            if (!(seen == expected))
                out += std::string(what) + ": " + Show(seen) + ", expected " + Show(expected) + "; ";
        };
        TForm1& f = form();
        compare("Start enabled", f.Button1->isEnabled(), model.startEnabled());
        compare("Transform enabled", f.Button3->isEnabled(), model.transformEnabled());
        compare("Enough enabled", f.Button2->isEnabled(), true);
        compare("Auto enabled", f.autobutton->isEnabled(), model.autoEnabled());
        compare("Clear enabled", f.Button4->isEnabled(), true);
        // Enabled and armed are held apart because they can differ: after Auto with interval 0, or
        // with a refused timer, the model is enabled but not ticking.
        compare("Timer1 enabled", f.Timer1->Enabled(), model.timerEnabled());
        compare("Timer1 armed", f.Timer1->IsArmed(), model.timerTicking());
        compare("Timer1 interval", f.Timer1->Interval(), model.interval());
        compare("show_beg", f.show_beg->Checked(), model.showStartPoints());
        const ProgramModel::Counters& c = model.counters();
        compare("move_count", FernState.move_count, c.move_count);
        compare("iter_count", FernState.iter_count, c.iter_count);
        compare("auto_step", FernState.auto_step, c.auto_step);
        compare("point_count", FernState.point_count, c.point_count);
        compare("iter_edit", f.iter_edit->text(), model.iterText());
        compare("Edit1", f.Edit1->text(), model.pointCountText());
        compare("Edit2", f.Edit2->text(), model.intervalText());
        // The model keeps no coordinates, so the point is only required to be finite here; the
        // test checks the range of start points itself.
        if (!std::isfinite(FernState.pt_x) || !std::isfinite(FernState.pt_y))
            out += "the current point is not finite; ";
        return out;
    }
};

TEST_F(ModelBasedTest, RandomEventsKeepTheWindowInStepWithTheModel)
{
    const auto seed = static_cast<std::uint32_t>(EnvironmentNumber("ZORVI1_MODEL_SEED", kDefaultSeed));
    const long events = EnvironmentNumber("ZORVI1_MODEL_EVENTS", kDefaultEvents);
    std::printf("model-based run: seed %u, %ld events\n", seed, events);
    std::mt19937 random(seed);
    // Takes the same seed as the event generator and stays alive until the test ends.
    const platform::ProgramRandom seeded(seed);

    int totalWeight = 0;
    for (const WeightedEvent& e : kEvents)
        totalWeight += e.weight;
    const auto draw = [&] {
        // The raw generator output is reduced by hand because the standard fixes what mt19937
        // yields, while the results of its distributions may differ between libraries.
        int pick = static_cast<int>(random() % static_cast<std::uint32_t>(totalWeight));
        // Walks the table, taking off each weight passed. A pick of 20 becomes 13 after Start (7),
        // then 1 after Transform (12), and 1 is below 6, so Enough is drawn.
        for (const WeightedEvent& e : kEvents) {
            if (pick < e.weight)
                return e.event;
            pick -= e.weight;
        }
        // Not reached, as pick starts below the sum of the weights.
        return Event::Tick;
    };

    TForm1& f = form();
    ProgramModel model;
    std::array<QString, kManualFields> manual = manualTexts();
    std::deque<std::string> history;
    bool refusing = false;
    // Holds an object only while `refusing` is true; leaving the test destroys one still held.
    std::optional<RefusedTimers> refused;
    // The texts that show the current point of a walk, from Start or the last
    // Transform: the next Transform shows them as its previous point.
    QString pointTextX;
    QString pointTextY;

    // What the run met, printed at the end so that a weak run shows.
    std::array<long, std::size(kEvents)> eventsSeen{};
    // Indexed by the numeric value of the model's state, so the four states must have the values 0
    // to 3.
    std::array<long, 4> statesSeen{};
    long boxesSeen = 0;
    long marksSeen = 0;

    std::string fault = differences(model);
    ASSERT_EQ(fault, "") << "before the first event";

    // Stops at the first fault: once window and model have parted, later differences would only be
    // consequences of it.
    for (long index = 0; index < events && fault.empty(); ++index) {
        const Event event = draw();
        // Taken before the event, because the model moves on within the switch. A Start click that
        // worked leaves Manual behind, just as a click ignored in Manual does.
        const ProgramModel::State before = model.state();
        const std::int32_t countBefore = model.counters().point_count;
        std::string what = Name(event);
        std::optional<QString> box;
        std::optional<QString> expectedBox;
        bool checkStartPoint = false;
        switch (event) {
        case Event::ClickStart:
            expectedBox = model.ClickStart();
            box = clickClosingBox(f.Button1);
            break;
        case Event::ClickTransform:
            expectedBox = model.ClickTransform();
            box = clickClosingBox(f.Button3);
            break;
        case Event::ClickEnough:
            expectedBox = model.ClickEnough();
            box = clickClosingBox(f.Button2);
            break;
        case Event::ClickAuto:
            expectedBox = model.ClickAuto();
            box = clickClosingBox(f.autobutton);
            break;
        case Event::ClickClear:
            expectedBox = model.ClickClear();
            box = clickClosingBox(f.Button4);
            if (!rasterAllBlack())
                fault += "the drawing area is not all black after Clear; ";
            break;
        case Event::Tick:
            // Must be read before model.Tick(), which moves auto_step from 1 to 2. Only a tick
            // that finds 1 there begins a trajectory and so has a start point to check.
            checkStartPoint = model.timerTicking() && model.counters().auto_step == 1;
            model.Tick();
            // Sent even when the model's timer is not ticking; the window must then ignore it, as
            // the model does.
            platform::TimerAccess::Tick(*f.Timer1);
            break;
        case Event::TypeIterText: {
            const QString text = QString::fromLatin1(kIterTexts[random() % std::size(kIterTexts)]);
            what += ' ' + Show(text);
            model.TypeIterText(text);
            type(f.iter_edit, text);
            break;
        }
        case Event::TypeIntervalText: {
            const QString text = QString::fromLatin1(kIntervalTexts[random() % std::size(kIntervalTexts)]);
            what += ' ' + Show(text);
            model.TypeIntervalText(text);
            type(f.Edit2, text);
            break;
        }
        case Event::ToggleShowStartPoints:
            model.ToggleShowStartPoints();
            click(f.show_beg);
            break;
        case Event::ToggleRefuseTimers:
            refusing = !refusing;
            what += refusing ? " (refusing)" : " (granting)";
            // In the model this touches only later Auto clicks; a timer already ticking goes on.
            model.RefuseTimers(refusing);
            if (refusing)
                refused.emplace();
            else
                refused.reset();
            break;
        case Event::CountersNearTheEdge: {
            constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
            // Gives 2147483644 to 2147483647, so at most four increments carry a counter over the
            // edge to -2147483648, where the model's Wrap puts it too.
            const auto near = [&] { return kMax - static_cast<std::int32_t>(random() % 4); };
            // Braces evaluate their initialisers from left to right, so the four draws fall to the
            // same counters in every run of a seed.
            const ProgramModel::Counters c{near(), near(), near(), near()};
            model.SetCounters(c);
            FernState.move_count = c.move_count;
            FernState.iter_count = c.iter_count;
            FernState.auto_step = c.auto_step;
            FernState.point_count = c.point_count;
            break;
        }
        }

        // Catches a missing box, an unexpected one and a wrong text alike. For events that click
        // no button both sides are empty and equal.
        if (box != expectedBox) {
            fault += "error box " + (box ? Show(*box) : std::string("none")) + ", expected " +
                     (expectedBox ? Show(*expectedBox) : std::string("none")) + "; ";
        }

        // Only Start and Transform write the manual fields, and only theirs.
        const std::array<QString, kManualFields> now = manualTexts();
        // A Start click in another state meets a disabled button and falls to the last branch,
        // where no field may change.
        if (event == Event::ClickStart && before == ProgramModel::State::Idle) {
            // Begins at 2 because x_beg and y_beg are the fields Start may write.
            for (std::size_t i = 2; i < now.size(); ++i) {
                if (now[i] != manual[i])
                    fault += std::string("Start wrote ") + kManualFieldNames[i] + "; ";
            }
            pointTextX = now[0];
            pointTextY = now[1];
            const double x = FernState.pt_x;
            const double y = FernState.pt_y;
            // Written as a negated range so that NaN, which fails every comparison, is reported as
            // well.
            if (!(x >= -5 && x <= 4.98 && y >= 0.02 && y <= 10))
                fault += "start point (" + Show(x) + ", " + Show(y) + ") outside the drawing area; ";
        } else if (event == Event::ClickTransform && before == ProgramModel::State::Manual) {
            if (now[0] != manual[0] || now[1] != manual[1])
                fault += "Transform wrote the start point; ";
            // Manual is entered only through Start, so both texts have been set by the time a
            // Transform is checked.
            if (now[2] != pointTextX || now[3] != pointTextY)
                fault += "the previous point " + Show(now[2]) + ", " + Show(now[3]) + " is not the last point " +
                         Show(pointTextX) + ", " + Show(pointTextY) + "; ";
            // The current point shown now is what the next Transform must show as its previous
            // point.
            pointTextX = now[11];
            pointTextY = now[12];
        } else if (now != manual) {
            fault += "a manual field changed; ";
        }
        // The baseline moves with every event, so each one answers only for its own changes.
        manual = now;

        if (checkStartPoint) {
            const double x = FernState.pt_x;
            const double y = FernState.pt_y;
            if (!(x >= -5 && x < 5 && y > 0 && y <= 10))
                fault += "start point (" + Show(x) + ", " + Show(y) + ") outside the plane window; ";
        }

        fault += differences(model);
        ++eventsSeen[static_cast<std::size_t>(event)];
        ++statesSeen[static_cast<std::size_t>(model.state())];
        boxesSeen += box.has_value();
        // The model changes point_count in a tick only when a trajectory ends. Testing for a
        // difference, not for growth, also counts the tick on which the counter wraps.
        marksSeen += event == Event::Tick && model.counters().point_count != countBefore;
        // Recorded before the fault is reported, so the failing event is the last line of the
        // trail.
        history.push_back(std::to_string(index) + ": " + what + " -> " + Name(model.state()));
        if (history.size() > kHistoryShown)
            history.pop_front();
        if (!fault.empty()) {
            std::string trail;
            for (const std::string& line : history)
                trail += "  " + line + '\n';
            // Does not leave the test: the loop condition ends the run, and the totals below are
            // still printed.
            ADD_FAILURE() << "seed " << seed << ", event " << index << " (" << what << "): " << fault
                          << "\nlast events:\n"
                          << trail;
        }
        if (index % kEventsBetweenProcessing == 0)
            QCoreApplication::processEvents();
    }

    std::printf("error boxes %ld, trajectories ended %ld\n", boxesSeen, marksSeen);
    // Rows follow the table, while the counts are looked up by event value, so the order of
    // kEvents is free.
    for (std::size_t i = 0; i < std::size(kEvents); ++i)
        std::printf("  %-24s %ld\n", Name(kEvents[i].event), eventsSeen[static_cast<std::size_t>(kEvents[i].event)]);
    for (const ProgramModel::State s :
         {ProgramModel::State::Idle, ProgramModel::State::Manual, ProgramModel::State::Auto,
          ProgramModel::State::AutoFailed}) {
        std::printf("  after it, %-14s %ld\n", Name(s), statesSeen[static_cast<std::size_t>(s)]);
    }
}

}  // namespace
