// SPDX-License-Identifier: MIT
#include "platform/Application.h"

#include "platform/access/AccessibleRoles.h"
#include "platform/desktop/CloseWhileModal.h"
#include "platform/controls/Form.h"
#include "platform/look/RawIcon.h"
#include "platform/look/Style.h"
#include "platform/startup/ToolkitStart.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>

#include <cstdlib>

namespace platform {

namespace {

const QString kIconResource = QStringLiteral(":/MAINICON");

}  // namespace

void ConfigureToolkit()
{
    QApplication::setStyle(new LayerStyle);
}

Application::Application(int& argc, char** argv)
    : start_(std::make_unique<ToolkitStart>(argc, argv)),
      qtApp_(std::make_unique<QApplication>(argc, argv))
{
    start_->PlatformUp();
    ConfigureToolkit();
    // The program's icon, when the executable embeds one: raw pixels, so that
    // no image reader makes Qt look at its image-format plugins.
    const QByteArray iconBytes = QResource(kIconResource).uncompressedData();
    const QImage icon = RawIconView(iconBytes);
    if (!icon.isNull())
        QApplication::setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

Application::~Application()
{
    delete mainForm_.data();
}

void Application::adoptForm(TForm* form)
{
    mainForm_ = form;
}

int Application::Run()
{
    if (mainForm_ != nullptr) {
        mainForm_->show();
        // Without a window manager showing activates nothing.
        mainForm_->activateWindow();
        start_->Finish();
        CloseWhileModal closeWhileModal(mainForm_);
        qtApp_->installNativeEventFilter(&closeWhileModal);
        QApplication::exec();
        qtApp_->removeNativeEventFilter(&closeWhileModal);
    }
    start_->Finish();
    delete mainForm_.data();
    // Qt 6.4.2's Wayland platform (qt6-wayland 6.4.2) can wait for ever at
    // teardown on its event thread, which waits in turn for a read the main
    // thread never makes; the window is gone, so the process ends here and
    // leaves the toolkit standing. What runs at exit, the sanitizers' checks
    // included, still runs. Without it DecoratingCompositorE2ETest (sway
    // 1.7) finds the program still running after sway closed its window, in
    // one or two runs of a few.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        std::exit(0);
    return 0;
}

}  // namespace platform
