// SPDX-License-Identifier: MIT
#include "app/Form1.h"

#include "fern/PlaneWindow.h"

#include <QRect>
#include <QString>

#include <utility>

// Builds the main window and wires it up. The constructor sets the window's properties, creates
// the components through a few local helpers, binds their events to member functions, and then
// adds names for screen readers and the focus order. The last two steps read the component
// pointers, so they have to follow the creation of the components. Nothing is drawn here: the
// canvas is prepared in FormActivate, which the constructor only registers.
TForm1* Form1 = nullptr;

namespace {

constexpr std::uint32_t kTimerIntervalAtLoad = 1;

// Returns the control with its own type, so that creating, placing and storing it in a typed
// member fit in one expression.
template <class Control>
Control* Place(Control* control, const QRect& bounds)
{
    // QRect takes x, y, width and height, and width() gives back the third number: for {8, 8, 500,
    // 500} it is 500, whereas right() would be 507.
    control->SetBounds(bounds.left(), bounds.top(), bounds.width(), bounds.height());
    return control;
}

}  // namespace

// The pointer members have no initialisers, so none of them may be read before its assignment in
// this body.
TForm1::TForm1()
{
    // The window's own properties: place and outer size on the screen, title
    // and font. Liberation Sans stands in for the designed typeface: its
    // widths come closest to the designed sizes of the captions.
    SetLeft(27);
    SetTop(11);
    SetWidth(727);
    SetHeight(579);
    SetCaption(QStringLiteral("Zorvi1"));
    SetFont({QStringLiteral("Liberation Sans"), -11});

    // Turns a member function into an event handler for this window. The returned closure holds
    // copies of the window pointer and the member pointer, so it stays valid after the constructor
    // and its local helpers are gone, but not after the window itself.
    const auto bind = [this](void (TForm1::*handler)(QObject*)) {
        return [this, handler](QObject* sender) { (this->*handler)(sender); };
    };
    // Only the position is given; unlike the other helpers, this one passes no width or height.
    const auto label = [this](int left, int top, const QString& caption) {
        auto* control = new TLabel(this);
        control->SetLeft(left);
        control->SetTop(top);
        control->SetCaption(caption);
        return control;
    };
    const auto bevel = [this](const QRect& geometry) { return Place(new TBevel(this), geometry); };
    const auto edit = [this](const QRect& geometry, const QString& text) {
        auto* control = Place(new TEdit(this), geometry);
        control->SetText(text);
        return control;
    };
    // Takes bind by reference, which is enough because the helper is called only inside this
    // constructor; the closure stored in OnClick does not refer to bind.
    const auto button = [this, &bind](const QRect& geometry, const QString& caption,
                                      void (TForm1::*handler)(QObject*)) {
        auto* control = Place(new TButton(this), geometry);
        control->SetCaption(caption);
        control->OnClick = bind(handler);
        return control;
    };

    // The components in creation order: place, size, caption or text.
    Image1 = Place(new TImage(this), {8, 8, 500, 500});
    Label1 = label(544, 72, QStringLiteral("X"));
    Label2 = label(624, 72, QStringLiteral("Y"));
    Label3 = label(552, 48, QStringLiteral("Начальная точка"));
    Label4 = label(536, 216, QStringLiteral("Случайное число"));
    Label5 = label(536, 248, QStringLiteral("Преабразование"));
    Bevel1 = bevel({528, 264, 105, 65});
    Bevel2 = bevel({648, 264, 49, 65});
    Label6 = label(552, 96, QStringLiteral("Предыдущая точка"));
    Label7 = label(544, 120, QStringLiteral("X"));
    Label8 = label(624, 120, QStringLiteral("Y"));
    Label9 = label(544, 344, QStringLiteral("Полученная точка"));
    Label10 = label(536, 368, QStringLiteral("X"));
    Label11 = label(616, 368, QStringLiteral("Y"));
    Label12 = label(528, 456, QStringLiteral("Кол-во итераций"));
    Label13 = label(616, 456, QStringLiteral("Кол-во точек"));
    Label14 = label(16, 520, QStringLiteral("Таймер"));
    Bevel3 = bevel({520, 0, 193, 401});
    Bevel4 = bevel({520, 496, 193, 49});
    Button1 = button({536, 8, 161, 33}, QStringLiteral("Пуск"), &TForm1::Button1Click);
    x_beg = edit({560, 72, 57, 21}, {});
    y_beg = edit({640, 72, 57, 21}, {});
    rnd_num = edit({632, 216, 73, 21}, {});
    a11 = edit({536, 272, 41, 21}, {});
    a21 = edit({536, 296, 41, 21}, {});
    a12 = edit({584, 272, 41, 21}, {});
    a22 = edit({584, 296, 41, 21}, {});
    b1 = edit({656, 272, 33, 21}, {});
    b2 = edit({656, 296, 33, 21}, {});
    x_prev = edit({560, 120, 57, 21}, {});
    y_prev = edit({640, 120, 57, 21}, {});
    x_cur = edit({552, 368, 57, 21}, {});
    y_cur = edit({632, 368, 57, 21}, {});
    Button2 = button({536, 408, 161, 41}, QStringLiteral("Хватит"), &TForm1::Button2Click);
    Button3 = button({544, 152, 145, 49}, QStringLiteral("Преобразовать"), &TForm1::Button3Click);
    // Starts disabled, while the other buttons keep their initial state.
    Button3->SetEnabled(false);
    iter_edit = edit({536, 472, 65, 21}, QStringLiteral("15"));
    autobutton = button({536, 520, 153, 17}, QStringLiteral("Авто"), &TForm1::autobuttonClick);
    Button4 = button({216, 512, 289, 33}, QStringLiteral("Очистить"), &TForm1::Button4Click);
    Edit1 = edit({616, 472, 73, 21}, {});
    show_beg = Place(new TCheckBox(this), {536, 498, 169, 17});
    show_beg->SetCaption(QStringLiteral("Отображать начальные точки"));
    Edit2 = edit({64, 520, 145, 21}, QStringLiteral("10"));
    Timer1 = new TTimer(this);
    // Switched off before the interval and the handler are set, so no tick can come from a
    // half-configured timer.
    Timer1->SetEnabled(false);
    // The interval at load is 1 and does not follow the "10" that Edit2 shows.
    Timer1->SetInterval(kTimerIntervalAtLoad);
    Timer1->OnTimer = bind(&TForm1::Timer1Timer);

    // FormActivate reads Image1 and its size, which are in place by the time the window can be
    // activated.
    OnActivate = bind(&TForm1::FormActivate);

    // Names for screen readers. Buttons, labels and the check box speak their
    // captions; an edit field is named by its heading and axis.
    const std::pair<QWidget*, QString> accessibleNames[] = {
        {Image1, QStringLiteral("Область рисования")},
        {x_beg, QStringLiteral("Начальная точка X")},
        {y_beg, QStringLiteral("Начальная точка Y")},
        {x_prev, QStringLiteral("Предыдущая точка X")},
        {y_prev, QStringLiteral("Предыдущая точка Y")},
        {rnd_num, QStringLiteral("Случайное число")},
        {a11, QStringLiteral("a11")},
        {a12, QStringLiteral("a12")},
        {a21, QStringLiteral("a21")},
        {a22, QStringLiteral("a22")},
        {b1, QStringLiteral("b1")},
        {b2, QStringLiteral("b2")},
        {x_cur, QStringLiteral("Полученная точка X")},
        {y_cur, QStringLiteral("Полученная точка Y")},
        {iter_edit, QStringLiteral("Кол-во итераций")},
        {Edit1, QStringLiteral("Кол-во точек")},
        {Edit2, QStringLiteral("Таймер")},
        {Bevel1, QStringLiteral("Матрица преобразования")},
        {Bevel2, QStringLiteral("Сдвиг преобразования")},
        {Bevel3, QStringLiteral("Пошаговое построение")},
        {Bevel4, QStringLiteral("Автоматическое построение")},
    };
    // The array copied the pointers when it was initialised, so a control added to it has to be
    // created further up.
    for (const auto& [control, name] : accessibleNames) {
        control->setAccessibleName(name);
    }
    // The first arg() fills both places marked %1, the second fills %2, so two values serve three
    // places.
    Image1->setAccessibleDescription(
        QStringLiteral("Плоскость от −%1 до %1 по X и от 0 до %2 по Y: жёлтым отмечены начальные точки, "
                       "голубым текущая точка, зелёным полученные точки папоротника")
            .arg(kPlaneHalfWidth)
            .arg(kPlaneHeight));

    // The keyboard focus order; the coefficient grid is visited column by column.
    QWidget* const tabOrder[] = {Button1, x_beg,  y_beg,  rnd_num,   a11,        a21,
                                 a12,     a22,    b1,     b2,        x_prev,     y_prev,
                                 x_cur,   y_cur,  Button2, Button3,  iter_edit,  autobutton,
                                 Button4, Edit1,  show_beg, Edit2};
    // Links neighbours pair by pair: the 22 entries give 21 calls, beginning with Button1 and
    // x_beg. The calls have to run from front to back, because each one puts its second widget
    // right after its first in the chain built so far.
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}
