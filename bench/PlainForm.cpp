// SPDX-License-Identifier: MIT
// The desktop benchmark's reference: the program's window written by hand in
// plain Qt Widgets, the ordinary way, without the program's window-system
// layer. It has the same controls at the same places with the same texts and
// does what the program does for Start, Transform, Enough, Clear and Auto,
// with the same enabling of the buttons; a click repaints what it changed at
// once. A tick repaints what it changed at once too, or, with --paced, adds
// it to a region that a single-shot timer repaints at most once a frame. The
// drawing area paints each changed rectangle, as a careful Qt program does.
// Qt repaints through shared memory unless QT_XCB_NO_MITSHM=1 is set; the
// benchmark runs it both ways.
#include "fern/FernMap.h"
#include "fern/FernState.h"
#include "fern/PlaneMapping.h"
#include "plot/Markers.h"

#include <QApplication>
#include <QCheckBox>
#include <QFont>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegion>
#include <QTimer>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstddef>

namespace {

using namespace std::chrono_literals;

// Builds the window from the kLayout table and runs the fern in two ways, by button clicks or by a
// timer. The handlers write pixels straight into the image that Area holds, then ask Area to
// update the changed rectangle, so a pixel written without an update stays invisible. Both ways
// work on the same current point and move counter, and the enabling of the buttons keeps them
// apart: Start or Auto must be followed by Enough before the other can begin.
constexpr int kSide = 500;
constexpr int kBlockSide = 2 * kBlockRadius + 1;
constexpr int kFontPixelSize = 11;
constexpr auto kFrame = 16ms;
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kYellow = qRgb(255, 255, 0);
constexpr QRgb kAqua = qRgb(0, 255, 255);
// Half-bright green, darker than Qt::green, which is (0, 255, 0).
constexpr QRgb kGreen = qRgb(0, 128, 0);

// Decides in create() which widget class a row becomes, and so which casts the accessors below may
// make.
enum class Kind { Area, Label, Bevel, Button, Edit, CheckBox };

// The window's controls in creation order, which is also their focus order.
enum Control : std::size_t {
    // The values index controls_, and kControlCount, being last, gives the size of that array and
    // of kLayout.
    Image1, Label1, Label2, Label3, Label4, Label5, Bevel1, Bevel2, Label6, Label7, Label8, Label9,
    Label10, Label11, Label12, Label13, Label14, Bevel3, Bevel4, Button1, x_beg, y_beg, rnd_num,
    a11, a21, a12, a22, b1, b2, x_prev, y_prev, x_cur, y_cur, Button2, Button3, iter_edit,
    autobutton, Button4, Edit1, show_beg, Edit2, kControlCount
};

struct Row {
    Control control;
    Kind kind;
    int left, top, width, height;  // a label sizes itself to its caption instead
    const char* text;
    const char* accessibleName;  // none: the caption speaks for it
};

// Rows are found by their control member, not by position, but their order sets stacking and
// focus: the bevels come before the fields they surround and so lie beneath them. A row left out
// would still compile; its zeroed entry would read as a second Image1 of kind Area and replace the
// real one in controls_.
constexpr std::array<Row, kControlCount> kLayout{{
    {Image1, Kind::Area, 8, 8, 500, 500, "", "Область рисования"},
    {Label1, Kind::Label, 544, 72, 7, 13, "X", nullptr},
    {Label2, Kind::Label, 624, 72, 7, 13, "Y", nullptr},
    {Label3, Kind::Label, 552, 48, 86, 13, "Начальная точка", nullptr},
    {Label4, Kind::Label, 536, 216, 85, 13, "Случайное число", nullptr},
    {Label5, Kind::Label, 536, 248, 86, 13, "Преабразование", nullptr},
    {Bevel1, Kind::Bevel, 528, 264, 105, 65, "", "Матрица преобразования"},
    {Bevel2, Kind::Bevel, 648, 264, 49, 65, "", "Сдвиг преобразования"},
    {Label6, Kind::Label, 552, 96, 97, 13, "Предыдущая точка", nullptr},
    {Label7, Kind::Label, 544, 120, 7, 13, "X", nullptr},
    {Label8, Kind::Label, 624, 120, 7, 13, "Y", nullptr},
    {Label9, Kind::Label, 544, 344, 91, 13, "Полученная точка", nullptr},
    {Label10, Kind::Label, 536, 368, 7, 13, "X", nullptr},
    {Label11, Kind::Label, 616, 368, 7, 13, "Y", nullptr},
    {Label12, Kind::Label, 528, 456, 84, 13, "Кол-во итераций", nullptr},
    {Label13, Kind::Label, 616, 456, 65, 13, "Кол-во точек", nullptr},
    {Label14, Kind::Label, 16, 520, 39, 13, "Таймер", nullptr},
    {Bevel3, Kind::Bevel, 520, 0, 193, 401, "", "Пошаговое построение"},
    {Bevel4, Kind::Bevel, 520, 496, 193, 49, "", "Автоматическое построение"},
    {Button1, Kind::Button, 536, 8, 161, 33, "Пуск", nullptr},
    {x_beg, Kind::Edit, 560, 72, 57, 21, "", "Начальная точка X"},
    {y_beg, Kind::Edit, 640, 72, 57, 21, "", "Начальная точка Y"},
    {rnd_num, Kind::Edit, 632, 216, 73, 21, "", "Случайное число"},
    {a11, Kind::Edit, 536, 272, 41, 21, "", "a11"},
    {a21, Kind::Edit, 536, 296, 41, 21, "", "a21"},
    {a12, Kind::Edit, 584, 272, 41, 21, "", "a12"},
    {a22, Kind::Edit, 584, 296, 41, 21, "", "a22"},
    {b1, Kind::Edit, 656, 272, 33, 21, "", "b1"},
    {b2, Kind::Edit, 656, 296, 33, 21, "", "b2"},
    {x_prev, Kind::Edit, 560, 120, 57, 21, "", "Предыдущая точка X"},
    {y_prev, Kind::Edit, 640, 120, 57, 21, "", "Предыдущая точка Y"},
    {x_cur, Kind::Edit, 552, 368, 57, 21, "", "Полученная точка X"},
    {y_cur, Kind::Edit, 632, 368, 57, 21, "", "Полученная точка Y"},
    {Button2, Kind::Button, 536, 408, 161, 41, "Хватит", nullptr},
    {Button3, Kind::Button, 544, 152, 145, 49, "Преобразовать", nullptr},
    {iter_edit, Kind::Edit, 536, 472, 65, 21, "15", "Кол-во итераций"},
    {autobutton, Kind::Button, 536, 520, 153, 17, "Авто", nullptr},
    {Button4, Kind::Button, 216, 512, 289, 33, "Очистить", nullptr},
    {Edit1, Kind::Edit, 616, 472, 73, 21, "", "Кол-во точек"},
    {show_beg, Kind::CheckBox, 536, 498, 169, 17, "Отображать начальные точки", nullptr},
    {Edit2, Kind::Edit, 64, 520, 145, 21, "10", "Таймер"},
}};

class Area : public QWidget {
public:
    explicit Area(QWidget* parent) : QWidget(parent), image_(kSide, kSide, QImage::Format_RGB32)
    {
        image_.fill(kBlack);
        // Every paint covers its rectangle with image pixels, so Qt need not erase the background
        // first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    // Writing through this reference repaints nothing; the caller has to call update() for what it
    // touched.
    QImage& image() { return image_; }

protected:
    // Each changed rectangle on its own: the bounding box of a frame's
    // scattered markers would copy far more pixels than changed.
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        for (const QRect& rect : event->region())
            painter.drawImage(rect.topLeft(), image_, rect);
    }

private:
    QImage image_;
};

class PlainForm : public QWidget {
public:
    explicit PlainForm(bool paced) : paced_(paced)
    {
        setWindowTitle(QStringLiteral("Zorvi1"));
        for (const Row& row : kLayout)
            controls_[row.control] = create(row);
        // There is no point to transform until Start has chosen one.
        button(Button3)->setEnabled(false);
        // The mapping's origin, which the program sets when its window first
        // takes the focus; the area itself is black from its construction.
        FernState.org_col = kSide / 2;
        FernState.org_row = kSide;

        connect(button(Button1), &QPushButton::clicked, this, &PlainForm::start);
        connect(button(Button3), &QPushButton::clicked, this, &PlainForm::transform);
        connect(button(Button2), &QPushButton::clicked, this, &PlainForm::enough);
        connect(button(Button4), &QPushButton::clicked, this, &PlainForm::clear);
        connect(button(autobutton), &QPushButton::clicked, this, &PlainForm::startAuto);
        // Qt's default coarse timers may shift a timeout by a few percent to save wakeups, which
        // would distort a tick rate.
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, &PlainForm::tick);
        frame_.setSingleShot(true);
        frame_.setInterval(kFrame);
        // Hands over all the rectangles gathered since the timer started, then empties the region
        // so that the next change starts a new frame.
        connect(&frame_, &QTimer::timeout, this, [this] {
            area()->update(held_);
            held_ = QRegion();
        });
        setGeometry(27, 11, 713, 545);
    }

private:
    // Makes one row's widget as a child of the form, which then owns and deletes it.
    QWidget* create(const Row& row)
    {
        const QString text = QString::fromUtf8(row.text);
        QWidget* widget = nullptr;
        switch (row.kind) {
        case Kind::Area:
            widget = new Area(this);
            break;
        case Kind::Label:
            widget = new QLabel(text, this);
            break;
        case Kind::Bevel: {
            auto* frame = new QFrame(this);
            frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
            // A bevel is only decoration, so mouse events pass through it to whatever lies
            // beneath.
            frame->setAttribute(Qt::WA_TransparentForMouseEvents);
            widget = frame;
            break;
        }
        case Kind::Button:
            widget = new QPushButton(text, this);
            break;
        case Kind::Edit:
            widget = new QLineEdit(text, this);
            break;
        case Kind::CheckBox:
            widget = new QCheckBox(text, this);
            break;
        }
        // adjustSize() measures the caption in the current font, so a label's width and height in
        // the table go unused.
        if (row.kind == Kind::Label) {
            widget->move(row.left, row.top);
            widget->adjustSize();
        } else {
            widget->setGeometry(row.left, row.top, row.width, row.height);
        }
        if (row.accessibleName)
            widget->setAccessibleName(QString::fromUtf8(row.accessibleName));
        return widget;
    }

    // These casts are unchecked: they hold only while the control's row in kLayout has the
    // matching kind.
    Area* area() const { return static_cast<Area*>(controls_[Image1]); }
    QPushButton* button(Control control) const { return static_cast<QPushButton*>(controls_[control]); }
    QLineEdit* edit(Control control) const { return static_cast<QLineEdit*>(controls_[control]); }
    bool showStartPoints() const { return static_cast<QCheckBox*>(controls_[show_beg])->isChecked(); }

    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 shows as 0.3, not
    // 0.30000000000000004.
    static QString number(double value) { return QString::number(value, 'g', 15); }

    // Does no bounds check, so callers test inside() first. The cast relies on Format_RGB32
    // storing one QRgb per pixel.
    QRgb& at(int column, int row) { return reinterpret_cast<QRgb*>(area()->image().scanLine(row))[column]; }
    static bool inside(int column, int row) { return column >= 0 && row >= 0 && column < kSide && row < kSide; }

    // The block clipped to the area. With a radius of 2, a centre at (0, 0) gives the 3 x 3 square
    // at the corner, and one far outside gives an empty rectangle.
    static QRect blockAt(PixelPosition centre)
    {
        return QRect(centre.column - kBlockRadius, centre.row - kBlockRadius, kBlockSide, kBlockSide)
            .intersected(QRect(0, 0, kSide, kSide));
    }

    // Paints the marker at the current point; returns what it changed.
    QRect marker(QRgb colour)
    {
        const PixelPosition centre = PlaneToPixel(x_, y_);
        // Tested pixel by pixel, so a marker on the edge is drawn in part.
        for (const MarkerOffset& offset : kMarkerOffsets)
            if (inside(centre.column + offset.dx, centre.row + offset.dy))
                at(centre.column + offset.dx, centre.row + offset.dy) = colour;
        return blockAt(centre);
    }

    // A tick's change: shown at once, or held for the next frame.
    void tickChanged(const QRect& rect)
    {
        // A marker wholly outside the area changed nothing and must not start a frame.
        if (rect.isEmpty())
            return;
        if (!paced_) {
            area()->update(rect);
            return;
        }
        // Only the first change of a frame starts the timer. Restarting it on later ones would
        // keep postponing the repaint while ticks come faster than frames.
        if (held_.isEmpty() && !frame_.isActive())
            frame_.start();
        held_ += rect;
    }

    void start()
    {
        // bounded() leaves out its upper limit, so column and row run from 0 to 499 and the start
        // always lies in the area.
        const double column = random_.bounded(kSide);
        const double row = random_.bounded(kSide);
        const PlanePoint point = PixelToPlane(column, row);
        x_ = point.x;
        y_ = point.y;
        area()->update(marker(kYellow));
        edit(x_beg)->setText(number(x_));
        edit(y_beg)->setText(number(y_));
        // Zero moves tells transform() to leave the yellow start marker standing.
        moves_ = 0;
        steps_ = 0;
        button(Button1)->setEnabled(false);
        button(Button3)->setEnabled(true);
        button(autobutton)->setEnabled(false);
    }

    void transform()
    {
        const double r = random_.generateDouble();
        edit(x_prev)->setText(number(x_));
        edit(y_prev)->setText(number(y_));
        edit(rnd_num)->setText(number(r));
        const int map = ChooseMap(r);
        // The order in which the map's texts are read, row by row; it differs from the creation
        // order, where a21 comes before a12.
        const Control coefficients[] = {a11, a12, a21, a22, b1, b2};
        for (std::size_t i = 0; i < std::size(coefficients); ++i)
            edit(coefficients[i])->setText(QString::fromLatin1(GetFernMap(map).texts[i]));
        // Has to run before the point moves, because marker() paints at the current point. It
        // blackens the old marker rather than restoring what was there, unlike step().
        if (moves_ > 0)
            area()->update(marker(kBlack));
        ++moves_;
        const PlanePoint next = ApplyMap(map, x_, y_);
        x_ = next.x;
        y_ = next.y;
        area()->update(marker(kAqua));
        edit(x_cur)->setText(number(x_));
        edit(y_cur)->setText(number(y_));
        // The same field is read by startAuto() as the trajectory length, so the count left here
        // becomes the length of the next automatic run unless it is edited.
        edit(iter_edit)->setText(QString::number(++steps_));
    }

    // Ends either way of running. The button is never disabled, so this can also run with nothing
    // started, and then marks wherever the current point is. The frame timer is left alone, so
    // held changes still get shown.
    void enough()
    {
        button(Button3)->setEnabled(false);
        button(Button1)->setEnabled(true);
        area()->update(marker(kGreen));
        timer_.stop();
        button(autobutton)->setEnabled(true);
    }

    // Resets only the pixels; the current point, the counters and a running timer carry on.
    void clear()
    {
        area()->image().fill(kBlack);
        area()->update();
    }

    void startAuto()
    {
        step_ = 1;
        // toInt() gives 0 for text that is not a number. The length counts the starting tick: 15
        // means one tick to choose the start and 14 that apply a map.
        length_ = edit(iter_edit)->text().toInt();
        points_ = 0;
        button(Button1)->setEnabled(false);
        // With an interval of 0, QTimer fires whenever the event loop has nothing else to do.
        const int interval = edit(Edit2)->text().toInt();
        button(autobutton)->setEnabled(false);
        timer_.start(interval);
    }

    // One state of a trajectory per tick: step_ 1 picks a start, the values after it move the
    // point, and length_ makes the last move and leaves a mark.
    void tick()
    {
        if (step_ == 1) {
            // x falls in [-5, 5) and y in (0, 10], as generateDouble() can return 0 but never 1.
            x_ = 10 * random_.generateDouble() - 5;
            y_ = 10 - 10 * random_.generateDouble();
            if (showStartPoints())
                tickChanged(marker(kYellow));
            step_ = 2;
            // Keeps the first step of the new trajectory from putting back a block saved under the
            // last one, which would wipe out its green mark.
            moves_ = 0;
        } else if (step_ == length_) {
            step();
            // Green goes over the aqua that step() has just painted. Nothing restores this block
            // afterwards, so the end points pile up into the picture.
            tickChanged(marker(kGreen));
            step_ = 1;
            edit(Edit1)->setText(QString::number(++points_));
        } else {
            step();
        }
    }

    // One map applied: the block under the moving marker put back, the block
    // under its new place saved and the marker painted there.
    void step()
    {
        const double r = random_.generateDouble();
        const int map = ChooseMap(r);
        // On the first move saved_ holds nothing from this trajectory yet.
        if (moves_ > 0) {
            const PixelPosition old = PlaneToPixel(x_, y_);
            forEachInBlock(old, [this](QRgb& pixel, std::size_t k) { pixel = saved_[k]; });
            tickChanged(blockAt(old));
        }
        const PlanePoint next = ApplyMap(map, x_, y_);
        x_ = next.x;
        y_ = next.y;
        // Saved after the old block is put back and before the new marker is painted. Where the
        // two blocks overlap, any other order would save marker pixels and leave them behind as a
        // trail.
        forEachInBlock(PlaneToPixel(x_, y_), [this](QRgb& pixel, std::size_t k) { saved_[k] = pixel; });
        tickChanged(marker(kAqua));
        ++step_;
        ++moves_;
    }

    // Visits the block's pixels inside the area, each with its slot in saved_. The slot depends
    // only on the offset from the centre, so clipping does not shift it: with a radius of 2 the
    // top left is 0, the centre 12 and the bottom right 24.
    template <class Visit>
    void forEachInBlock(PixelPosition centre, Visit visit)
    {
        for (int dy = -kBlockRadius; dy <= kBlockRadius; ++dy)
            for (int dx = -kBlockRadius; dx <= kBlockRadius; ++dx)
                if (inside(centre.column + dx, centre.row + dy))
                    visit(at(centre.column + dx, centre.row + dy),
                          static_cast<std::size_t>((dy + kBlockRadius) * kBlockSide + dx + kBlockRadius));
    }

    const bool paced_;
    std::array<QWidget*, kControlCount> controls_{};
    QTimer timer_;
    QTimer frame_;
    // Changes waiting for the next frame; stays empty unless paced_ is set.
    QRegion held_;
    QRandomGenerator random_{QRandomGenerator::global()->generate()};
    // The pixels under the moving marker, valid once moves_ is above 0 in an automatic run.
    std::array<QRgb, kBlockSide * kBlockSide> saved_{};
    // The current point in plane coordinates, not pixels.
    double x_ = 0;
    double y_ = 0;
    int moves_ = 0;
    int steps_ = 0;
    // Position in the current trajectory, counted from 1; step() advances it and tick() sets it
    // back.
    int step_ = 1;
    int length_ = 0;
    int points_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Liberation Sans"));
    // A size in pixels keeps the text the same at any screen resolution setting. The font must be
    // set before the form is built, since labels measure themselves in its constructor.
    font.setPixelSize(kFontPixelSize);
    QApplication::setFont(font);
    PlainForm form(QApplication::arguments().contains(QStringLiteral("--paced")));
    form.show();
    return app.exec();
}
