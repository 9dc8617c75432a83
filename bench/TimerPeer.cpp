// SPDX-License-Identifier: MIT
// The benchmark's peer: a plain Qt program doing what a tick of automatic mode
// does, written the ordinary way. A precise QTimer runs trajectories of 15
// ticks; each later tick restores the 5 x 5 block under the moving marker,
// moves the point by one of the fern's maps, saves the block under the new
// place and paints the 21-pixel marker there, then asks for a repaint of the
// rectangles it changed; the last tick paints the point green and shows the
// count in a QLineEdit. Its controls carry the program's accessible names,
// so that the benchmark drives both alike.
#include "fern/FernMap.h"
#include "fern/FernState.h"
#include "fern/PlaneMapping.h"
#include "plot/Markers.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QWidget>

#include <array>

namespace {

constexpr int kSide = 500;
constexpr int kTrajectoryLength = 15;
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kAqua = qRgb(0, 255, 255);
constexpr QRgb kGreen = qRgb(0, 128, 0);
constexpr int kBlockSide = 2 * kBlockRadius + 1;

class Area : public QWidget {
public:
    explicit Area(QWidget* parent) : QWidget(parent), image_(kSide, kSide, QImage::Format_RGB32)
    {
        image_.fill(kBlack);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    QImage& image() { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect(), image_, event->rect());
    }

private:
    QImage image_;
};

class Peer : public QWidget {
public:
    Peer()
    {
        setWindowTitle(QStringLiteral("Peer"));
        setGeometry(27, 11, 713, 545);
        area_ = new Area(this);
        area_->setGeometry(8, 8, kSide, kSide);
        interval_ = new QLineEdit(QStringLiteral("10"), this);
        interval_->setGeometry(64, 520, 145, 21);
        interval_->setAccessibleName(QStringLiteral("Таймер"));
        start_ = new QPushButton(QStringLiteral("Авто"), this);
        start_->setGeometry(536, 520, 153, 17);
        count_ = new QLineEdit(this);
        count_->setGeometry(616, 472, 73, 21);
        count_->setAccessibleName(QStringLiteral("Кол-во точек"));
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &Peer::tick);
        connect(start_, &QPushButton::clicked, this, [this] {
            FernState.org_col = kSide / 2;
            FernState.org_row = kSide;
            timer_.start(interval_->text().toInt());
        });
    }

private:
    QRgb& at(int column, int row) { return reinterpret_cast<QRgb*>(area_->image().scanLine(row))[column]; }
    static bool inside(int column, int row) { return column >= 0 && row >= 0 && column < kSide && row < kSide; }

    QRect blockAt(PixelPosition centre) const
    {
        return QRect(centre.column - kBlockRadius, centre.row - kBlockRadius, kBlockSide, kBlockSide);
    }

    void marker(PixelPosition centre, QRgb colour)
    {
        for (const MarkerOffset& offset : kMarkerOffsets)
            if (inside(centre.column + offset.dx, centre.row + offset.dy))
                at(centre.column + offset.dx, centre.row + offset.dy) = colour;
        area_->update(blockAt(centre));
    }

    void tick()
    {
        if (step_ == 1) {
            x_ = 10 * random_.generateDouble() - 5;
            y_ = 10 - 10 * random_.generateDouble();
            moved_ = false;
        } else {
            if (moved_) {
                const PixelPosition old = PlaneToPixel(x_, y_);
                for (int dy = -kBlockRadius; dy <= kBlockRadius; ++dy)
                    for (int dx = -kBlockRadius; dx <= kBlockRadius; ++dx)
                        if (inside(old.column + dx, old.row + dy))
                            at(old.column + dx, old.row + dy) = saved_[index(dx, dy)];
                area_->update(blockAt(old));
            }
            const PlanePoint next = ApplyMap(ChooseMap(random_.generateDouble()), x_, y_);
            x_ = next.x;
            y_ = next.y;
            const PixelPosition centre = PlaneToPixel(x_, y_);
            for (int dy = -kBlockRadius; dy <= kBlockRadius; ++dy)
                for (int dx = -kBlockRadius; dx <= kBlockRadius; ++dx)
                    saved_[index(dx, dy)] =
                        inside(centre.column + dx, centre.row + dy) ? at(centre.column + dx, centre.row + dy) : kBlack;
            marker(centre, kAqua);
            moved_ = true;
        }
        if (step_ == kTrajectoryLength) {
            marker(PlaneToPixel(x_, y_), kGreen);
            count_->setText(QString::number(++points_));
            step_ = 1;
        } else {
            ++step_;
        }
    }

    static int index(int dx, int dy) { return (dy + kBlockRadius) * kBlockSide + dx + kBlockRadius; }

    Area* area_ = nullptr;
    QLineEdit* interval_ = nullptr;
    QPushButton* start_ = nullptr;
    QLineEdit* count_ = nullptr;
    QTimer timer_;
    QRandomGenerator random_{42};
    std::array<QRgb, kBlockSide * kBlockSide> saved_{};
    double x_ = 0;
    double y_ = 0;
    bool moved_ = false;
    int step_ = 1;
    int points_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Peer peer;
    peer.show();
    return app.exec();
}
