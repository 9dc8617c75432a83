// SPDX-License-Identifier: MIT
// The start-up and memory reference: about the least a Qt Widgets program
// can show, a window with one 500 x 500 black label where the program's
// drawing area stands.
#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.setGeometry(27, 11, 713, 545);
    QLabel label(&window);
    label.setGeometry(8, 8, 500, 500);
    QPalette black = label.palette();
    black.setColor(QPalette::Window, Qt::black);
    label.setPalette(black);
    label.setAutoFillBackground(true);
    window.show();
    return app.exec();
}
