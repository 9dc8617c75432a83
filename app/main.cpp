// SPDX-License-Identifier: MIT
#include "app/Form1.h"
#include "platform/Application.h"

#include <QGuiApplication>

// The name of the desktop entry, which Wayland compositors take as the
// window's app id to find its icon and name.
constexpr char kDesktopEntryName[] = "org.zorvi1.Zorvi1";

int main(int argc, char** argv)
{
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntryName));
    platform::Application application(argc, argv);
    application.CreateForm(Form1);
    return application.Run();
}
