// SPDX-License-Identifier: MIT
#pragma once

#include "platform/access/AccessibleRoles.h"
#include "platform/core/Random.h"
#include "platform/dispatch/Dispatch.h"

#include <QPointer>
#include <memory>

class QApplication;

namespace platform {

class TForm;
class ToolkitStart;

// The application object: the toolkit, the main form and the event loop.
// Failures that leave a handler are shown by Dispatch (platform/dispatch/Dispatch.h).
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates the main form into `reference`; the program creates only the one.
    template <class Form>
    void CreateForm(Form*& reference)
    {
        auto* form = new Form();
        reference = form;
        adoptForm(form);
    }

    // Shows the main form and dispatches events until it is closed; returns
    // the exit code, 0.
    int Run();

private:
    void adoptForm(TForm* form);

    // Made before Qt, kept until after it: Qt's message handler, SIGPIPE
    // ignored and, until the window shows, the X server's loss (SIGSEGV,
    // Xlib's I/O error handler).
    std::unique_ptr<ToolkitStart> start_;
    std::unique_ptr<QApplication> qtApp_;
    // The handlers running and the prologues before each, for every Dispatch.
    HandlerStack handlers_;
    // The generator behind RandomReal, RandomInt and Randomize.
    ProgramRandom random_;
    // Qt's accessible factory for the layer's widgets.
    AccessibleRoles accessibleRoles_;
    // Destroyed when the event loop ends, or with the application at the latest.
    QPointer<TForm> mainForm_;
};

// The toolkit settings every window of the program shares (the style); form
// tests call it on their own QApplication, and make their own AccessibleRoles.
void ConfigureToolkit();

}  // namespace platform
