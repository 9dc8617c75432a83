#include "platform/Application.h"

#include "platform/AccessibleRoles.h"
#include "platform/Form.h"
#include "platform/Style.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QIcon>
#include <QMargins>
#include <QSize>
#include <QWindow>

namespace platform {

namespace {

constexpr int kDesignedLeft = 27;
constexpr int kDesignedTop = 11;
constexpr QSize kDesignedOuterSize{727, 579};
constexpr QSize kSmallestClientSize{713, 545};
constexpr int kFontPixelSize = 11;
const QString kIconResource = QStringLiteral(":/MAINICON");

// Keeps the main window's outer size at the designed one. The frame is only
// known once the window manager has framed the window, at the latest when the
// window is first exposed; resizing before that loses the window's position
// under some window managers. The client area is fitted again whenever the
// frame margins change.
class OuterSizeKeeper : public QObject {
public:
    explicit OuterSizeKeeper(QWidget* window) : QObject(window), window_(window)
    {
        window->installEventFilter(this);
    }

    // Call once the window is shown and so has its native window.
    void watchExposure()
    {
        QWindow* handle = window_->windowHandle();
        if (handle == nullptr)
            return;
        handle->installEventFilter(this);
        if (handle->isExposed()) {
            exposed_ = true;
            fit();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
            exposed_ = exposed_ || watched == window_->windowHandle();
            fit();
            break;
        case QEvent::Move:
        case QEvent::WindowActivate:
            fit();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void fit()
    {
        if (!exposed_)
            return;
        const QRect frame = window_->frameGeometry();
        const QRect client = window_->geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        if (fitted_ && margins == margins_)
            return;
        fitted_ = true;
        margins_ = margins;
        const QSize wanted = kDesignedOuterSize.shrunkBy(margins).expandedTo(kSmallestClientSize);
        if (window_->size() != wanted)
            window_->resize(wanted);
    }

    QWidget* window_;
    QMargins margins_;
    bool exposed_ = false;
    bool fitted_ = false;
};

}  // namespace

void ConfigureToolkit()
{
    QApplication::setStyle(new LayerStyle);
    InstallAccessibleRoles();
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(kFontPixelSize);
    QApplication::setFont(font);
}

Application::Application(int& argc, char** argv)
    : qtApp_(std::make_unique<QApplication>(argc, argv))
{
    ConfigureToolkit();
    // The program's icon, when the executable embeds one.
    if (QFile::exists(kIconResource))
        QApplication::setWindowIcon(QIcon(kIconResource));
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
        auto* keeper = new OuterSizeKeeper(mainForm_);
        mainForm_->move(kDesignedLeft, kDesignedTop);
        mainForm_->show();
        // Without a window manager showing activates nothing.
        mainForm_->activateWindow();
        keeper->watchExposure();
        QApplication::exec();
    }
    delete mainForm_.data();
    return 0;
}

}  // namespace platform
