// SPDX-License-Identifier: MIT
// The real main window in automatic mode: ticks per second of its own timer
// and of a precise QTimer driving the same handler, each as a share of the
// nominal rate, and the cost of one tick (handler and repaint) as a share of
// a 1 ms interval. Run it in a real X server:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/bench_auto [seconds] [ticks]
//
// (defaults 2 s per run and 100000 ticks for the cost; offscreen when no
// display is set)

#include "BenchSupport.h"
#include "app/Form1.h"
#include "fern/FernState.h"
#include "platform/Application.h"
#include "platform/core/Random.h"
#include "platform/dispatch/Dispatch.h"
#include "tests/form/TimerAccess.h"

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kDefaultSeconds = 2.0;
constexpr int kDefaultCostTicks = 100000;
constexpr std::uint32_t kIntervals[] = {1, 2, 5, 10};

void setText(TEdit* field, std::uint32_t value)
{
    field->setText(QString::number(value));
}

// The median time of one tick with its repaint, over a 1 ms interval.
double medianTickCost(TForm1& form, int ticks)
{
    setText(form.Edit2, 100000000);  // only the ticks sent here
    QTest::mouseClick(form.autobutton, Qt::LeftButton);
    std::vector<qint64> costs;
    costs.reserve(static_cast<std::size_t>(ticks));
    QElapsedTimer clock;
    for (int i = 0; i < ticks; ++i) {
        clock.start();
        platform::TimerAccess::Tick(*form.Timer1);
        QCoreApplication::processEvents();  // the queued repaint of the touched blocks
        costs.push_back(clock.nsecsElapsed());
    }
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    std::nth_element(costs.begin(), costs.begin() + ticks / 2, costs.end());
    return static_cast<double>(costs[static_cast<std::size_t>(ticks / 2)]) / bench::kNanosecondsPerMillisecond;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    platform::ConfigureToolkit();
    const platform::HandlerStack handlers;
    const platform::ProgramRandom random;
    const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;
    const int costTicks = std::max(1, argc > 2 ? std::atoi(argv[2]) : kDefaultCostTicks);

    TForm1 form;
    Form1 = &form;
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window did not show\n");
        return 1;
    }
    form.EnsureActivated();

    std::printf("platform %s; the main window in automatic mode, trajectories of 15\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-10s %10s %10s %16s\n", "interval", "TTimer", "QTimer", "TTimer/QTimer");
    const platform::TNotifyEvent handler = form.Timer1->OnTimer;
    for (const std::uint32_t interval : kIntervals) {
        bench::TickLog oursLog;
        form.Timer1->OnTimer = [&](QObject* sender) {
            oursLog.tick();
            handler(sender);
        };
        setText(form.Edit2, interval);
        bench::run(seconds, [&] { QTest::mouseClick(form.autobutton, Qt::LeftButton); },
                   [&] { QTest::mouseClick(form.Button2, Qt::LeftButton); });
        form.Timer1->OnTimer = handler;

        // The same handler on a bare precise QTimer, the run set up the same way.
        bench::TickLog preciseLog;
        QTimer precise;
        precise.setTimerType(Qt::PreciseTimer);
        precise.setInterval(static_cast<int>(interval));
        QObject::connect(&precise, &QTimer::timeout, &form, [&] {
            preciseLog.tick();
            handler(form.Timer1);
        });
        setText(form.Edit2, 0);  // the form's own timer stays silent
        bench::run(seconds,
                   [&] {
                       QTest::mouseClick(form.autobutton, Qt::LeftButton);
                       precise.start();
                   },
                   [&] {
                       precise.stop();
                       QTest::mouseClick(form.Button2, Qt::LeftButton);
                   });

        const double oursShare = oursLog.shareOfNominal(interval);
        const double preciseShare = preciseLog.shareOfNominal(interval);
        std::printf("%-10s %10.3f %10.3f %16.3f\n", qPrintable(QStringLiteral("%1 ms").arg(interval)),
                    oursShare, preciseShare, preciseShare > 0 ? oursShare / preciseShare : 0.0);
    }
    std::printf("one tick with its repaint, median over %d ticks: %.4f of a 1 ms interval\n", costTicks,
                medianTickCost(form, costTicks));
    std::printf("marks drawn: %d\n", FernState.point_count);
    Form1 = nullptr;
    return 0;
}
