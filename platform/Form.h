#pragma once

#include "platform/Events.h"

#include <QWidget>

namespace platform {

// A top-level window. OnActivate runs once per run: on the first activation,
// and in any case before the first user input reaches the window or the first
// handler of one of its components is dispatched.
class TForm : public QWidget {
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void SetCaption(const QString& caption) { setWindowTitle(caption); }
    // The size of the area inside the frame and below the title bar.
    int ClientWidth() const { return width(); }
    int ClientHeight() const { return height(); }
    void SetClientWidth(int width) { resize(width, height()); }
    void SetClientHeight(int height) { resize(width(), height); }

    TNotifyEvent OnActivate;
    bool HasActivated() const { return activated_; }
    // Runs the activation handler if it has not run yet.
    void EnsureActivated();
    // Runs the activation handler of the form that `sender` belongs to, if
    // it has not run yet; nothing for an object of no form.
    static void EnsureActivatedBefore(QObject* sender);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool activated_ = false;
};

}  // namespace platform
