// SPDX-License-Identifier: MIT
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>

#include <vector>

namespace {

// Labels size themselves to their captions, so only their corner is fixed.
constexpr int kLabelSized = -1;

// The designed layout, one row a component, in creation order.
struct Expected {
    // Goes into the failure trace, so a failing check names the component and not only its
    // geometry.
    const char* name;
    // Points into the form passed to `Designed` and is not owned here, so a row must not outlive
    // that form.
    QWidget* widget;
    // Position and size relative to the form's client area. A width of kLabelSized means that only
    // the corner is checked.
    QRect geometry;
    // Left empty for components that `TextOf` finds no text in and for fields that start blank.
    QString text;
    bool enabled;
};

// Pairs the live widgets of `f` with literal expected values, so nothing expected is read back
// from the form. Texts and enabled flags describe a freshly loaded window. Tests that change the
// form first can still use the rows for the widget pointers and names.
std::vector<Expected> Designed(TForm1& f)
{
    // A rectangle built with -1 as width and height still has the right top-left corner, which is
    // the part checked for labels.
    const int s = kLabelSized;
    return {
        {"Image1", f.Image1, {8, 8, kDesignedAreaSide, kDesignedAreaSide}, {}, true},
        {"Label1", f.Label1, {544, 72, s, s}, QStringLiteral("X"), true},
        {"Label2", f.Label2, {624, 72, s, s}, QStringLiteral("Y"), true},
        {"Label3", f.Label3, {552, 48, s, s}, QStringLiteral("Начальная точка"), true},
        {"Label4", f.Label4, {536, 216, s, s}, QStringLiteral("Случайное число"), true},
        {"Label5", f.Label5, {536, 248, s, s}, QStringLiteral("Преабразование"), true},
        {"Bevel1", f.Bevel1, {528, 264, 105, 65}, {}, true},
        {"Bevel2", f.Bevel2, {648, 264, 49, 65}, {}, true},
        {"Label6", f.Label6, {552, 96, s, s}, QStringLiteral("Предыдущая точка"), true},
        {"Label7", f.Label7, {544, 120, s, s}, QStringLiteral("X"), true},
        {"Label8", f.Label8, {624, 120, s, s}, QStringLiteral("Y"), true},
        {"Label9", f.Label9, {544, 344, s, s}, QStringLiteral("Полученная точка"), true},
        {"Label10", f.Label10, {536, 368, s, s}, QStringLiteral("X"), true},
        {"Label11", f.Label11, {616, 368, s, s}, QStringLiteral("Y"), true},
        {"Label12", f.Label12, {528, 456, s, s}, QStringLiteral("Кол-во итераций"), true},
        {"Label13", f.Label13, {616, 456, s, s}, QStringLiteral("Кол-во точек"), true},
        {"Label14", f.Label14, {16, 520, s, s}, QStringLiteral("Таймер"), true},
        {"Bevel3", f.Bevel3, {520, 0, 193, 401}, {}, true},
        {"Bevel4", f.Bevel4, {520, 496, 193, 49}, {}, true},
        {"Button1", f.Button1, {536, 8, 161, 33}, QStringLiteral("Пуск"), true},
        {"x_beg", f.x_beg, {560, 72, 57, 21}, {}, true},
        {"y_beg", f.y_beg, {640, 72, 57, 21}, {}, true},
        {"rnd_num", f.rnd_num, {632, 216, 73, 21}, {}, true},
        {"a11", f.a11, {536, 272, 41, 21}, {}, true},
        {"a21", f.a21, {536, 296, 41, 21}, {}, true},
        {"a12", f.a12, {584, 272, 41, 21}, {}, true},
        {"a22", f.a22, {584, 296, 41, 21}, {}, true},
        {"b1", f.b1, {656, 272, 33, 21}, {}, true},
        {"b2", f.b2, {656, 296, 33, 21}, {}, true},
        {"x_prev", f.x_prev, {560, 120, 57, 21}, {}, true},
        {"y_prev", f.y_prev, {640, 120, 57, 21}, {}, true},
        {"x_cur", f.x_cur, {552, 368, 57, 21}, {}, true},
        {"y_cur", f.y_cur, {632, 368, 57, 21}, {}, true},
        {"Button2", f.Button2, {536, 408, 161, 41}, QStringLiteral("Хватит"), true},
        {"Button3", f.Button3, {544, 152, 145, 49}, QStringLiteral("Преобразовать"), false},
        {"iter_edit", f.iter_edit, {536, 472, 65, 21}, QStringLiteral("15"), true},
        {"autobutton", f.autobutton, {536, 520, 153, 17}, QStringLiteral("Авто"), true},
        {"Button4", f.Button4, {216, 512, 289, 33}, QStringLiteral("Очистить"), true},
        {"Edit1", f.Edit1, {616, 472, 73, 21}, {}, true},
        {"show_beg", f.show_beg, {536, 498, 169, 17}, QStringLiteral("Отображать начальные точки"), true},
        {"Edit2", f.Edit2, {64, 520, 145, 21}, QStringLiteral("10"), true},
    };
}

// Tries the kinds of widget that carry text one after another. Check boxes count as buttons here,
// and a picture or a frame falls through to a null string, which compares equal to the empty text
// in the table.
QString TextOf(QWidget* widget)
{
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    return {};
}

using MainWindowTest = MainWindowFixture;

TEST_F(MainWindowTest, EveryComponentHasItsDesignedPlaceTextAndEnabledFlag)
{
    for (const Expected& row : Designed(form())) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.widget, nullptr);
        // The form moves its controls to a scrolling page when they need more room than its client
        // area has, so the form itself as parent also shows that the layout fits.
        EXPECT_EQ(row.widget->parentWidget(), &form());
        EXPECT_EQ(row.widget->pos(), row.geometry.topLeft());
        // A label's size follows from the font's metrics, so fixed numbers would tie the test to
        // one rendering of the font.
        if (row.geometry.width() != kLabelSized) {
            EXPECT_EQ(row.widget->size(), row.geometry.size());
        }
        EXPECT_EQ(TextOf(row.widget), row.text);
        EXPECT_EQ(row.widget->isEnabled(), row.enabled);
    }
    EXPECT_FALSE(form().show_beg->Checked());
    EXPECT_FALSE(form().Timer1->Enabled());
    EXPECT_EQ(form().Timer1->Interval(), 1u);
    EXPECT_EQ(form().windowTitle(), QStringLiteral("Zorvi1"));
    EXPECT_EQ(QPoint(form().Left(), form().Top()), QPoint(27, 11));
    // This is the outer size, window frame included; the client area is checked separately below.
    EXPECT_EQ(QSize(form().Width(), form().Height()), QSize(727, 579));
    EXPECT_EQ(form().Font().Name, QStringLiteral("Liberation Sans"));
    EXPECT_EQ(form().Font().Height, -11);
    // The outer frames set these minimums: Bevel3 ends at 520 + 193 = 713 across, and Bevel4 at
    // 496 + 49 = 545 down. A smaller client area would cut them off.
    EXPECT_GE(form().width(), 713);
    EXPECT_GE(form().height(), 545);
}

// A desktop theme sets the application's font, at start or later; the
// window keeps its own, so captions neither change nor clip.
TEST_F(MainWindowTest, TheWindowKeepsItsFontWhateverTheApplicationsFont)
{
    const QImage before = form().grab().toImage();
    // The application's font is shared by the whole process, so it is kept here to be put back for
    // the tests that follow.
    const QFont applicationFont = QApplication::font();
    // Differs from the window's font in family, size, weight, slant and underline, so that an
    // attribute leaking through would show.
    QFont themeFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold, true);
    themeFont.setUnderline(true);
    QApplication::setFont(themeFont);
    // Delivers what the font change has posted, so the second picture is taken after the widgets
    // have had the chance to react.
    QCoreApplication::sendPostedEvents();
    const QImage after = form().grab().toImage();
    // Put back only after the second picture, which therefore shows the window under the theme's
    // font.
    QApplication::setFont(applicationFont);

    for (const Expected& row : Designed(form())) {
        SCOPED_TRACE(row.name);
        const QFont font = row.widget->font();
        EXPECT_EQ(font.family(), QStringLiteral("Liberation Sans"));
        EXPECT_EQ(font.pixelSize(), 11);
        EXPECT_EQ(font.weight(), QFont::Normal);
        EXPECT_FALSE(font.italic());
        EXPECT_FALSE(font.underline());
    }
    // Comparing pixels also catches changes that the font attributes do not tell, such as a
    // caption that has moved.
    EXPECT_TRUE(before == after) << "the window looks different under another application font";
}

TEST_F(MainWindowTest, CaptionsStayWholeAndControlsOverlapOnlyInsideTheirFrames)
{
    const std::vector<Expected> rows = Designed(form());
    for (const Expected& row : rows) {
        SCOPED_TRACE(row.name);
        const QFontMetrics metrics(row.widget->font());
        // Measured with the widget's own font, as one line of text.
        const int textWidth = metrics.horizontalAdvance(TextOf(row.widget));
        if (qobject_cast<QLabel*>(row.widget) != nullptr) {
            EXPECT_GE(row.widget->width(), textWidth);
            EXPECT_GE(row.widget->height(), metrics.height());
        } else if (auto* box = qobject_cast<QCheckBox*>(row.widget)) {
            // The box's indicator takes part of the width, so the style is asked for the rectangle
            // left to the caption. This branch has to come before the one for buttons in general,
            // since a check box is one of those too.
            QStyleOptionButton option;
            option.initFrom(box);
            option.text = box->text();
            const QRect contents = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
            EXPECT_GE(contents.width(), textWidth);
            EXPECT_GE(contents.height(), metrics.height());
        } else if (qobject_cast<QAbstractButton*>(row.widget) != nullptr) {
            // The minimum size hint covers the caption together with the margins the style puts
            // around it.
            EXPECT_GE(row.widget->width(), row.widget->minimumSizeHint().width());
        }
    }
    const auto isBevel = [](QWidget* w) { return dynamic_cast<TBevel*>(w) != nullptr; };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Starting after `i` looks at each pair once and never compares a widget with itself.
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            const QRect a = rows[i].widget->geometry();
            const QRect b = rows[j].widget->geometry();
            // Rectangles that merely touch do not intersect. Label5 starts at row 248 and Bevel1
            // at row 264, so that label may be up to 16 pixels high before the two overlap.
            if (!a.intersects(b)) {
                continue;
            }
            SCOPED_TRACE(std::string(rows[i].name) + " / " + rows[j].name);
            // Only a frame may hold another control, and then wholly.
            const bool nested = (isBevel(rows[i].widget) && a.contains(b)) ||
                                (isBevel(rows[j].widget) && b.contains(a));
            // Bevel1 covers columns 528 to 632 and rows 264 to 328. It holds a22, at columns 584
            // to 624 and rows 296 to 316, so that pair passes; a field sticking out by one pixel
            // would not.
            EXPECT_TRUE(nested);
        }
    }
}

TEST_F(MainWindowTest, TabVisitsTheFieldsInOrderStartingOnStart)
{
    TForm1& f = form();
    EXPECT_EQ(QApplication::focusWidget(), f.Button1);
    // Transform is disabled at load and skipped.
    const std::vector<QWidget*> order = {f.x_beg,  f.y_beg,  f.rnd_num,    f.a11,     f.a21,
                                         f.a12,    f.a22,    f.b1,         f.b2,      f.x_prev,
                                         f.y_prev, f.x_cur,  f.y_cur,      f.Button2, f.iter_edit,
                                         f.autobutton, f.Button4, f.Edit1, f.show_beg, f.Edit2,
                                         f.Button1};
    // The last of the 21 steps comes back to Start, which shows that the order is a closed ring.
    for (QWidget* expected : order) {
        // The key goes to whichever widget has the focus now, so each step goes on from the last,
        // and one wrong stop usually makes the later ones fail as well.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected) << expected->metaObject()->className();
    }
}

TEST_F(MainWindowTest, TransformJoinsTheTabOrderWhenEnabled)
{
    TForm1& f = form();
    // Enabled directly and not by clicking Start, because that click would also move the focus to
    // Transform.
    f.Button3->setEnabled(true);
    f.Button2->setFocus();
    QTest::keyClick(f.Button2, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), f.Button3);
}

TEST_F(MainWindowTest, ActivationLeavesABlackRasterAndSetsTheOrigin)
{
    const QImage& raster = form().Image1->Picture();
    // Checked first and fatally, so that the loops below read only pixels that exist.
    ASSERT_EQ(raster.size(), QSize(kDesignedAreaSide, kDesignedAreaSide));
    for (int row = 0; row < kDesignedAreaSide; ++row) {
        for (int column = 0; column < kDesignedAreaSide; ++column) {
            // Stops at the first wrong pixel instead of reporting each pixel of a raster that is
            // wrong all over.
            ASSERT_EQ(pixel(column, row), platform::clBlack) << column << "," << row;
        }
    }
    EXPECT_EQ(FernState.org_col, 250);
    // The origin's row equals the height of the area, one below the last pixel row.
    EXPECT_EQ(FernState.org_row, kDesignedAreaSide);
}

TEST_F(MainWindowTest, ActivationHalvesAnOddWidthWithTheRemainderDropped)
{
    TForm1& f = form();
    // The side is 500, so the width becomes 501 and half of it, 250.5, must come out as 250, the
    // same column as before.
    f.Image1->resize(kDesignedAreaSide + 1, kDesignedAreaSide);
    // Showing the window has already activated it once, so the handler is called again to make it
    // work out the origin from the new width.
    f.FormActivate(nullptr);
    EXPECT_EQ(FernState.org_col, 250);
    EXPECT_EQ(FernState.org_row, kDesignedAreaSide);
}

TEST_F(MainWindowTest, ActivationFillStopsAtBlack)
{
    TForm1& f = form();
    platform::TCanvas& canvas = f.Image1->Canvas();
    // A white square inside a black ring, and a white pixel outside the ring.
    for (int c = 100; c <= 110; ++c) {
        for (int r = 100; r <= 110; ++r) {
            canvas.SetPixel(c, r, platform::clWhite);
        }
    }
    // Only reachable from the square by crossing black, so it shows whether a fill has leaked out.
    canvas.SetPixel(300, 300, platform::clWhite);
    // Started on black, the fill changes nothing.
    f.FormActivate(nullptr);
    EXPECT_EQ(pixel(105, 105), platform::clWhite);
    EXPECT_EQ(pixel(300, 300), platform::clWhite);
    // Started on the white square, it blackens the square only.
    canvas.SetBrushColor(platform::clBlack);
    // The last argument is the colour that stops the fill. The raster around the square is black
    // already and serves as the border.
    canvas.FloodFillBorder(105, 105, platform::clBlack);
    // Opposite corners of the square, which show that the fill has run all the way from the middle
    // to the edges.
    EXPECT_EQ(pixel(100, 100), platform::clBlack);
    EXPECT_EQ(pixel(110, 110), platform::clBlack);
    EXPECT_EQ(pixel(300, 300), platform::clWhite);
}

TEST_F(MainWindowTest, ClearChangesNothingButThePixels)
{
    TForm1& f = form();
    // Values that a fresh program state does not have, so a handler that resets the state would be
    // noticed.
    FernState.pt_x = 1.5;
    FernState.move_count = 7;
    FernState.saved_block[3] = platform::clGreen;
    // Copied after the changes above and before the click, so the comparison covers the click
    // alone.
    const TFernState before = FernState;
    f.x_cur->setText(QStringLiteral("typed"));
    f.show_beg->setChecked(true);
    platform::TCanvas& canvas = f.Image1->Canvas();
    // Two opposite corners and the middle, in three colours: a clear that misses an edge or stops
    // at a colour leaves one of them behind.
    canvas.SetPixel(0, 0, platform::clYellow);
    canvas.SetPixel(499, 499, platform::clAqua);
    canvas.SetPixel(250, 250, platform::clGreen);

    QTest::mouseClick(f.Button4, Qt::LeftButton);

    for (int row = 0; row < kDesignedAreaSide; ++row) {
        for (int column = 0; column < kDesignedAreaSide; ++column) {
            ASSERT_EQ(pixel(column, row), platform::clBlack) << column << "," << row;
        }
    }
    EXPECT_EQ(FernState.pt_x, before.pt_x);
    EXPECT_EQ(FernState.move_count, before.move_count);
    EXPECT_EQ(FernState.saved_block, before.saved_block);
    EXPECT_EQ(f.x_cur->text(), QStringLiteral("typed"));
    EXPECT_TRUE(f.show_beg->Checked());
    // These four checks together are the idle state, in which the window was before the click.
    EXPECT_TRUE(f.Button1->isEnabled());
    EXPECT_FALSE(f.Button3->isEnabled());
    EXPECT_TRUE(f.autobutton->isEnabled());
    EXPECT_FALSE(f.Timer1->Enabled());
}

TEST_F(MainWindowTest, ResizingMovesAndStretchesNothing)
{
    TForm1& f = form();
    const std::vector<Expected> rows = Designed(f);
    std::vector<QRect> before;
    for (const Expected& row : rows) {
        // The actual geometry is kept, not the designed one, because the table has no size for the
        // labels.
        before.push_back(row.widget->geometry());
    }
    f.resize(1200, 900);
    // Lets the first resize take effect before the second one is asked for, so that growing and
    // shrinking are both tried.
    QCoreApplication::processEvents();
    // Smaller than the layout, which needs 713 x 545, so a control that followed the window's edge
    // would have to move or shrink.
    f.resize(300, 200);
    QCoreApplication::processEvents();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(rows[i].widget->geometry(), before[i]);
    }
}

}  // namespace

namespace {

using AccessibilityTest = MainWindowFixture;

TEST_F(AccessibilityTest, EveryControlHasANameAScreenReaderReads)
{
    TForm1& f = form();
    const std::pair<QWidget*, QString> expected[] = {
        {f.x_beg, QStringLiteral("Начальная точка X")},
        {f.y_cur, QStringLiteral("Полученная точка Y")},
        {f.a21, QStringLiteral("a21")},
        {f.iter_edit, QStringLiteral("Кол-во итераций")},
        {f.Button1, QStringLiteral("Пуск")},
        {f.show_beg, QStringLiteral("Отображать начальные точки")},
        {f.Label5, QStringLiteral("Преабразование")},
    };
    for (const auto& [widget, name] : expected) {
        SCOPED_TRACE(name.toStdString());
        // Qt owns the interface it returns, so the test does not delete it.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), name);
    }
    // Direct children only, which leaves out helper widgets that Qt may create inside a control.
    for (QWidget* child : f.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        SCOPED_TRACE(child->metaObject()->className());
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(child);
        ASSERT_NE(accessible, nullptr);
        EXPECT_FALSE(accessible->text(QAccessible::Name).isEmpty());
    }
    QAccessibleInterface* area = QAccessible::queryAccessibleInterface(f.Image1);
    // Only the fixed beginning is compared; what follows the colon is left open. The sign before
    // the 5 is a true minus, not a hyphen, and has to match exactly.
    EXPECT_TRUE(area->text(QAccessible::Description)
                    .startsWith(QStringLiteral("Плоскость от −5 до 5 по X и от 0 до 10 по Y: ")))
        << area->text(QAccessible::Description).toStdString();
    // The window is announced as a window titled "Zorvi1"; the frames only group.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&f);
    EXPECT_EQ(window->role(), QAccessible::Window);
    EXPECT_EQ(window->text(QAccessible::Name), QStringLiteral("Zorvi1"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(f.Bevel3)->role(), QAccessible::Grouping);
    // Naming changes no caption.
    EXPECT_EQ(f.Button1->text(), QStringLiteral("Пуск"));
    // The field has an accessible name while its text stays empty; a name written into the text
    // would show up as a value.
    EXPECT_TRUE(f.x_beg->text().isEmpty());
}

}  // namespace
