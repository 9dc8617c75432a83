// SPDX-License-Identifier: MIT
#include "platform/Application.h"
#include "platform/access/AccessibleRoles.h"
#include "platform/core/Random.h"
#include "platform/dispatch/Dispatch.h"

#include <QApplication>
#include <QString>
#include <gtest/gtest.h>

namespace {

QtMessageHandler previousHandler = nullptr;

// The offscreen platform warns at every fixed-size dialog, such as each error
// box; that says nothing about the program.
void DropOffscreenNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (previousHandler != nullptr)
        previousHandler(type, context, message);
}

}  // namespace

// Form tests run on Qt's offscreen platform unless told otherwise, on the
// program's own toolkit settings, in the locale the executable was built for
// (C unless ZORVI1_TEST_LANG names another), whatever the caller's is.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef ZORVI1_TEST_LANG
    qputenv("LANG", ZORVI1_TEST_LANG);
#else
    qputenv("LANG", "C.UTF-8");
#endif
    qunsetenv("LC_ALL");
    qunsetenv("LC_NUMERIC");
    previousHandler = qInstallMessageHandler(DropOffscreenNoise);
    QApplication app(argc, argv);
    platform::ConfigureToolkit();
    // What the application object makes for the program.
    const platform::HandlerStack handlers;
    const platform::ProgramRandom random;
    const platform::AccessibleRoles accessibleRoles;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
