// SPDX-License-Identifier: MIT
#include "RefusedTimers.h"
#include "TimerAccess.h"

#include "platform/controls/Timer.h"
#include "platform/core/Exceptions.h"
#include "platform/dispatch/Dispatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

using platform::TTimer;

namespace {

using namespace std::chrono_literals;

constexpr std::uint32_t kLongInterval = 10'000;
// Far more than any test waits, and far less than the intervals it holds.
constexpr std::uint64_t kSlack = 1'000;
constexpr auto kTickDeadline = 5s;

// Lets the thread run late without looking at events, as a busy handler would.
void stayBusy(std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for(duration);
}

// Runs the event loop for a while, ticks included.
void processEventsFor(std::chrono::milliseconds duration)
{
    QTest::qWait(static_cast<int>(duration.count()));
}

// One pass of the event loop at a time until `done`, so that a burst of ticks
// queued at once would be seen as a burst.
bool processUntil(const std::function<bool()>& done)
{
    const QDeadlineTimer deadline(kTickDeadline);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override { countTicks(); }

    // As the form leaves it at load, then started the way the Auto button does.
    void start(std::uint32_t interval)
    {
        timer.SetEnabled(false);
        timer.SetInterval(interval);
        timer.SetEnabled(true);
    }

    void countTicks()
    {
        ticks = 0;
        lastSender = nullptr;
        timer.OnTimer = [this](QObject* sender) {
            ++ticks;
            lastSender = sender;
        };
    }

    TTimer timer;
    int ticks = 0;
    QObject* lastSender = nullptr;
};

TEST(TimerDefaults, StartsEnabledAtOneSecondWithoutTakingATimer)
{
    TTimer timer;
    EXPECT_EQ(timer.Interval(), 1000u);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.IsArmed());

    // Still no handler: a change restarts nothing.
    timer.SetInterval(5);
    EXPECT_FALSE(timer.IsArmed());
}

// The handler, the interval and the enabled flag may be set in any order: the
// timer ticks once it has all three.
TEST(TimerHandler, TicksWhateverTheOrderOfHandlerIntervalAndEnabled)
{
    struct Row {
        const char* name;
        std::function<void(TTimer&, const platform::TNotifyEvent&)> setUp;
        bool armed;
    };
    const Row rows[] = {
        {"handler, then enabled",
         [](TTimer& t, const auto& h) {
             t.SetEnabled(false);
             t.SetInterval(1);
             t.OnTimer = h;
             t.SetEnabled(true);
         },
         true},
        {"enabled, then handler",
         [](TTimer& t, const auto& h) {
             t.SetEnabled(false);
             t.SetInterval(1);
             t.SetEnabled(true);
             t.OnTimer = h;
         },
         true},
        {"interval last", [](TTimer& t, const auto& h) { t.OnTimer = h; t.SetInterval(1); }, true},
        {"handler given to a disabled timer",
         [](TTimer& t, const auto& h) {
             t.SetEnabled(false);
             t.SetInterval(1);
             t.OnTimer = h;
         },
         false},
        {"handler taken away",
         [](TTimer& t, const auto& h) {
             t.SetInterval(1);
             t.OnTimer = h;
             t.OnTimer = nullptr;
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int ticks = 0;
        TTimer timer;
        row.setUp(timer, [&ticks](QObject*) { ++ticks; });
        EXPECT_EQ(timer.IsArmed(), row.armed);
        if (row.armed) {
            EXPECT_TRUE(processUntil([&ticks] { return ticks > 0; })) << "waited for a tick";
        }
    }
}

// Another handler for a running timer keeps the ticks on their grid.
TEST_F(TimerTest, AnotherHandlerDoesNotRestartIt)
{
    start(kLongInterval);
    stayBusy(200ms);
    const std::uint64_t before = platform::TimerAccess::RemainingMilliseconds(timer);
    timer.OnTimer = [](QObject*) {};
    ASSERT_TRUE(timer.IsArmed());
    EXPECT_LE(platform::TimerAccess::RemainingMilliseconds(timer), before);
}

TEST_F(TimerTest, ArmsForTheWholeIntervalAsGiven)
{
    struct Row {
        const char* name;
        std::uint32_t interval;
    };
    const Row rows[] = {
        {"one millisecond", 1},
        {"ten seconds", kLongInterval},
        {"largest signed 32-bit value", 0x7FFF'FFFFu},
        {"two to the 31", 0x8000'0000u},
        {"largest unsigned 32-bit value", 0xFFFF'FFFFu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start(row.interval);
        EXPECT_TRUE(timer.Enabled());
        EXPECT_EQ(timer.Interval(), row.interval);
        ASSERT_TRUE(timer.IsArmed());
        const std::uint64_t remaining = platform::TimerAccess::RemainingMilliseconds(timer);
        EXPECT_LE(remaining, row.interval);
        EXPECT_GE(remaining + kSlack, row.interval);
    }
}

TEST_F(TimerTest, TicksComeOneIntervalApart)
{
    start(500);
    processEventsFor(100ms);
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(processUntil([this] { return ticks > 0; }));
    EXPECT_EQ(lastSender, &timer);
    processEventsFor(100ms);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, OnlyARealChangeRestarts)
{
    struct Row {
        const char* name;
        std::function<void(TTimer&)> change;
        bool restarts;
        std::uint32_t intervalAfter;
    };
    const Row rows[] = {
        {"another interval", [](TTimer& t) { t.SetInterval(2 * kLongInterval); }, true, 2 * kLongInterval},
        {"the same interval", [](TTimer& t) { t.SetInterval(kLongInterval); }, false, kLongInterval},
        {"disabled and enabled", [](TTimer& t) { t.SetEnabled(false); t.SetEnabled(true); }, true, kLongInterval},
        {"enabled while enabled", [](TTimer& t) { t.SetEnabled(true); }, false, kLongInterval},
    };
    constexpr auto kElapsed = 200ms;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start(kLongInterval);
        stayBusy(kElapsed);
        const std::uint64_t before = platform::TimerAccess::RemainingMilliseconds(timer);
        ASSERT_LE(before + kElapsed.count(), kLongInterval);

        row.change(timer);
        ASSERT_TRUE(timer.IsArmed());
        const std::uint64_t after = platform::TimerAccess::RemainingMilliseconds(timer);
        if (row.restarts)
            EXPECT_GT(after + kElapsed.count() / 2, row.intervalAfter);
        else
            EXPECT_LE(after, before);
    }
}

TEST_F(TimerTest, IntervalZeroCountsAsEnabledButNeverTicks)
{
    start(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.IsArmed());
    platform::TimerAccess::Tick(timer);
    processEventsFor(50ms);
    EXPECT_EQ(ticks, 0);

    // Interval 0 from a running timer stops it as well.
    start(1);
    ASSERT_TRUE(timer.IsArmed());
    timer.SetInterval(0);
    stayBusy(10ms);
    processEventsFor(20ms);
    EXPECT_EQ(ticks, 0);
    EXPECT_TRUE(timer.Enabled());
}

// A tick that fell due, seen or not yet seen by the event loop, is dropped by
// a change that comes before it is dispatched.
TEST_F(TimerTest, NoTickFromBeforeAChange)
{
    struct Row {
        const char* name;
        int passesBeforeChange;
        std::function<void(TTimer&)> change;
    };
    const Row rows[] = {
        {"disabled, tick not yet seen", 0, [](TTimer& t) { t.SetEnabled(false); }},
        {"disabled, tick seen", 1, [](TTimer& t) { t.SetEnabled(false); }},
        {"interval changed, tick not yet seen", 0, [](TTimer& t) { t.SetInterval(kLongInterval); }},
        {"interval changed, tick seen", 1, [](TTimer& t) { t.SetInterval(kLongInterval); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        start(1);
        stayBusy(20ms);
        for (int pass = 0; pass < row.passesBeforeChange && ticks == 0; ++pass)
            QCoreApplication::processEvents();
        const int ticksBefore = ticks;
        row.change(timer);
        processEventsFor(50ms);
        EXPECT_EQ(ticks, ticksBefore);
        timer.SetEnabled(false);
        ticks = 0;
    }
}

// Three expiries and a half go by unseen: one tick comes, and the timer goes
// on counting down to the next point of the grid from the start. Restarted by
// the late tick, it would count a whole interval again from there, so its
// time left, as the window system counts it, would grow.
TEST_F(TimerTest, LateTicksMergeIntoOne)
{
    constexpr std::uint32_t kInterval = 100;
    start(kInterval);
    stayBusy(350ms);
    const std::uint64_t leftBeforeTheTick = platform::TimerAccess::RemainingMilliseconds(timer);
    ASSERT_TRUE(processUntil([this] { return ticks > 0; }));
    const std::uint64_t leftAfterTheTick = platform::TimerAccess::RemainingMilliseconds(timer);
    EXPECT_EQ(ticks, 1);
    EXPECT_LE(leftAfterTheTick, leftBeforeTheTick);
}

TEST_F(TimerTest, RefusedTimerThrowsStaysEnabledAndNeverTicks)
{
    struct Row {
        const char* name;
        bool enabledBefore;
        std::function<void(TTimer&)> change;
    };
    const Row rows[] = {
        {"enabled", false, [](TTimer& t) { t.SetEnabled(true); }},
        {"interval changed while enabled", true, [](TTimer& t) { t.SetInterval(2); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        timer.SetEnabled(false);
        timer.SetInterval(1);
        timer.SetEnabled(row.enabledBefore);
        std::optional<RefusedTimers> refused(std::in_place);

        try {
            row.change(timer);
            ADD_FAILURE() << "no exception";
        } catch (const platform::EOutOfResources& error) {
            EXPECT_EQ(error.message(), QStringLiteral("Not enough timers available"));
            EXPECT_STREQ(error.what(), "Not enough timers available");
        }
        EXPECT_TRUE(timer.Enabled());
        EXPECT_FALSE(timer.IsArmed());
        platform::TimerAccess::Tick(timer);
        processEventsFor(30ms);
        EXPECT_EQ(ticks, 0);

        // Once timers are available again, the next change arms it.
        refused.reset();
        timer.SetInterval(kLongInterval);
        EXPECT_TRUE(timer.IsArmed());
    }
}

TEST_F(TimerTest, ADirectTickReachesOnlyAnArmedTimer)
{
    struct Row {
        const char* name;
        std::function<void()> setUp;
        bool armed;
    };
    const Row rows[] = {
        {"enabled", [this] { start(kLongInterval); }, true},
        {"disabled",
         [this] {
             start(kLongInterval);
             timer.SetEnabled(false);
         },
         false},
        {"interval 0", [this] { start(0); }, false},
        {"no handler",
         [this] {
             timer.SetEnabled(false);
             timer.OnTimer = nullptr;
             timer.SetEnabled(true);
         },
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        countTicks();
        row.setUp();
        EXPECT_EQ(timer.IsArmed(), row.armed);
        platform::TimerAccess::Tick(timer);
        EXPECT_EQ(ticks, row.armed ? 1 : 0);
        EXPECT_EQ(lastSender, row.armed ? &timer : nullptr);
    }
}

// A handler that runs a nested event loop, as a modal error box does, gets no
// tick of its own timer inside it; the tick due meanwhile comes after it.
TEST_F(TimerTest, NoTickInsideItsOwnHandler)
{
    struct Row {
        const char* name;
        bool firstTickDirect;
    };
    const Row rows[] = {
        {"tick from the event loop", false},
        {"tick dispatched directly while one is due", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int depth = 0;
        int deepest = 0;
        int handled = 0;
        timer.OnTimer = [&](QObject*) {
            ++depth;
            deepest = std::max(deepest, depth);
            if (handled++ == 0) {
                QEventLoop nested;
                QTimer::singleShot(20, &nested, &QEventLoop::quit);
                nested.exec();
            }
            --depth;
        };
        start(1);
        if (row.firstTickDirect) {
            stayBusy(5ms);
            QCoreApplication::processEvents();
            platform::TimerAccess::Tick(timer);
        }
        ASSERT_TRUE(processUntil([&] { return handled >= 2; }));
        EXPECT_EQ(deepest, 1);
        timer.SetEnabled(false);
    }
}

// The tick lets the events already posted go first, from the event loop's
// own signals. A handler that one of them runs, or that runs otherwise, gets
// no tick inside an event loop of its own, as a modal box would run; the tick
// comes once it has returned.
TEST_F(TimerTest, NoTickInsideAnotherHandler)
{
    struct Row {
        const char* name;
        bool posted;
    };
    const Row rows[] = {
        {"handler of a posted event", true},
        {"handler dispatched from a timer of the toolkit", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int ticksInside = -1;
        bool returned = false;
        const platform::TNotifyEvent handler = [&](QObject*) {
            const int ticksBefore = ticks;
            QEventLoop nested;
            QTimer::singleShot(30, &nested, &QEventLoop::quit);
            nested.exec();
            ticksInside = ticks - ticksBefore;
            returned = true;
        };
        QObject receiver;
        ticks = 0;
        start(1);
        stayBusy(5ms);
        if (row.posted)
            QMetaObject::invokeMethod(&receiver, [&] { platform::Dispatch(handler, &receiver); }, Qt::QueuedConnection);
        else
            QTimer::singleShot(1, Qt::PreciseTimer, &receiver, [&] { platform::Dispatch(handler, &receiver); });
        ASSERT_TRUE(processUntil([&] { return returned; })) << "waited for the handler to return";
        EXPECT_EQ(ticksInside, 0);
        const int ticksAtReturn = ticks;
        EXPECT_TRUE(processUntil([&] { return ticks > ticksAtReturn; })) << "waited for the tick after the handler";
        timer.SetEnabled(false);
    }
}

// Input waiting when a tick falls due is handled first; a click that disables
// the timer ends the ticks at once.
TEST_F(TimerTest, ClickThatDisablesTheTimerEndsTheTicks)
{
    struct Row {
        const char* name;
        bool queued;
        // Passes of the event loop between the tick falling due and the click:
        // one lets the loop see the tick, which then waits behind the click.
        int passesBeforeClick;
    };
    const Row rows[] = {
        {"click delivered at once", false, 0},
        {"click waiting in the queue", true, 0},
        {"click queued after the due tick was seen", true, 1},
    };
    QPushButton enough(QStringLiteral("Enough"));
    enough.resize(80, 24);
    QObject::connect(&enough, &QPushButton::clicked, &enough, [this] { timer.SetEnabled(false); });
    enough.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&enough));
    const QPointF centre = QRectF(enough.rect()).center();

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ticks = 0;
        start(1);
        ASSERT_TRUE(processUntil([this] { return ticks >= 3; }));
        stayBusy(5ms);
        const int ticksAtClick = ticks;
        for (int pass = 0; pass < row.passesBeforeClick; ++pass)
            QCoreApplication::processEvents();
        if (row.queued) {
            for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
                const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
                QCoreApplication::postEvent(&enough, new QMouseEvent(type, centre, enough.mapToGlobal(centre),
                                                                     Qt::LeftButton, held, Qt::NoModifier));
            }
        } else {
            QTest::mouseClick(&enough, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        }
        processEventsFor(50ms);
        EXPECT_FALSE(timer.Enabled());
        EXPECT_EQ(ticks, ticksAtClick);
    }
}

TEST(TimerLifetime, HandlerMayDestroyItsTimer)
{
    auto timer = std::make_unique<TTimer>();
    timer->OnTimer = [&timer](QObject*) { timer.reset(); };
    timer->SetInterval(1);
    ASSERT_TRUE(processUntil([&timer] { return timer == nullptr; }));
    processEventsFor(10ms);
}

TEST(TimerLifetime, DestroyedWithATickDue)
{
    struct Row {
        const char* name;
        int passesBeforeDestruction;
    };
    const Row rows[] = {
        {"expired, unseen by the event loop", 0},
        {"expired, seen by the event loop", 1},
        {"expired again after a tick", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int ticks = 0;
        int ticksAtDestruction = 0;
        {
            TTimer timer;
            timer.OnTimer = [&ticks](QObject*) { ++ticks; };
            timer.SetInterval(1);
            for (int pass = 0; pass < row.passesBeforeDestruction; ++pass) {
                stayBusy(10ms);
                QCoreApplication::processEvents();
            }
            stayBusy(10ms);
            ticksAtDestruction = ticks;
        }
        // That no tick comes can only be seen by letting the loop run a while.
        processEventsFor(30ms);
        EXPECT_EQ(ticks, ticksAtDestruction);
    }
}

TEST(TimerLifetime, GivesBackItsWindowSystemTimers)
{
    const auto openDescriptors = [] { return QDir(QStringLiteral("/proc/self/fd")).count(); };
    const auto before = openDescriptors();
    {
        std::vector<std::unique_ptr<TTimer>> timers;
        for (int i = 0; i < 20; ++i) {
            timers.push_back(std::make_unique<TTimer>());
            timers.back()->OnTimer = [](QObject*) {};
            for (std::uint32_t interval = 1; interval <= 10; ++interval)
                timers.back()->SetInterval(interval);
            timers.back()->SetEnabled(false);
            timers.back()->SetEnabled(true);
        }
        EXPECT_EQ(openDescriptors(), before + static_cast<qsizetype>(timers.size()));
    }
    EXPECT_EQ(openDescriptors(), before);
}

}  // namespace
