#pragma once

#include "platform/Events.h"

#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <vector>

class QApplication;
class QWidget;

namespace platform {

class TForm;

// The application object: the toolkit, the main form, the event loop and the
// default error box for failures that leave a handler.
class Application {
public:
    Application(int& argc, char** argv);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Creates a form into `reference`; the first form created is the main one.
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

    // The title of the error box: the executable's file name without folder,
    // cut at its first full stop, letters after the first in lower case.
    static QString Title();
    static QString TitleFromExecutable(const QString& path);
    // The error box's text: the message, plus "." when its last character
    // sorts after "." by code point.
    static QString ErrorText(const QString& message);
    // Shows the modal error box for an exception that left a handler.
    static void ShowException(const std::exception& error);
    // Calls a handler; what leaves it is shown by the error box.
    static void Dispatch(const TNotifyEvent& handler, QObject* sender);

private:
    void adoptForm(TForm* form);

    std::unique_ptr<QApplication> qtApp_;
    TForm* mainForm_ = nullptr;
    // Every form created, destroyed with the application at the latest.
    std::vector<QPointer<QWidget>> forms_;
};

// The toolkit settings every window of the program shares (font, no smoothing
// of the raster); form tests call it on their own QApplication.
void ConfigureToolkit();

}  // namespace platform
