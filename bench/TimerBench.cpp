// SPDX-License-Identifier: MIT
// Ticks per second of TTimer and of a precise QTimer, each as a share of the
// nominal rate, at the short intervals automatic mode runs at. Every tick
// paints and repaints one 5 x 5 block, as a step of automatic mode does.
//
// Usage: bench_timer [seconds per run]   (default 2; the platform comes from
// QT_QPA_PLATFORM, offscreen when no display is set)

#include "BenchSupport.h"
#include "platform/controls/Timer.h"
#include "platform/dispatch/Dispatch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr double kDefaultSeconds = 2.0;
constexpr std::uint32_t kIntervals[] = {1, 2, 5, 10};
constexpr int kSide = 200;
constexpr int kBlock = 5;

// A raster that paints only what changed, like the drawing area.
class Raster : public QWidget {
public:
    Raster() : image_(kSide, kSide, QImage::Format_RGB32)
    {
        image_.fill(Qt::black);
        resize(kSide, kSide);
    }

    void step()
    {
        const QRect block(position_ % (kSide - kBlock), (position_ / kSide) % (kSide - kBlock), kBlock, kBlock);
        ++position_;
        QPainter painter(&image_);
        painter.fillRect(block, (position_ & 1) ? Qt::cyan : Qt::green);
        update(block);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), image_, event->rect());
    }

private:
    QImage image_;
    int position_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const platform::HandlerStack handlers;
    const double seconds = argc > 1 ? std::atof(argv[1]) : kDefaultSeconds;

    Raster raster;
    raster.show();
    QCoreApplication::processEvents();

    std::printf("platform %s; ticks per second over the nominal rate\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("%-10s %10s %10s %16s\n", "interval", "TTimer", "QTimer", "TTimer/QTimer");
    for (const std::uint32_t interval : kIntervals) {
        bench::TickLog oursLog;
        platform::TTimer ours;
        ours.SetEnabled(false);
        ours.SetInterval(interval);
        ours.OnTimer = [&](QObject*) {
            oursLog.tick();
            raster.step();
        };
        bench::run(seconds, [&] { ours.SetEnabled(true); }, [&] { ours.SetEnabled(false); });

        bench::TickLog preciseLog;
        QTimer precise;
        precise.setTimerType(Qt::PreciseTimer);
        precise.setInterval(static_cast<int>(interval));
        QObject::connect(&precise, &QTimer::timeout, &raster, [&] {
            preciseLog.tick();
            raster.step();
        });
        bench::run(seconds, [&] { precise.start(); }, [&] { precise.stop(); });

        const double oursShare = oursLog.shareOfNominal(interval);
        const double preciseShare = preciseLog.shareOfNominal(interval);
        std::printf("%-10s %10.3f %10.3f %16.3f\n", qPrintable(QStringLiteral("%1 ms").arg(interval)), oursShare,
                    preciseShare, preciseShare > 0 ? oursShare / preciseShare : 0.0);
    }
    return 0;
}
