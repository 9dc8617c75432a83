// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Events.h"
#include "platform/look/Font.h"

#include <QWidget>

namespace platform {

class ClicksInProgress;
class OuterSizeKeeper;

// A top-level window. OnActivate runs once per run: on the first activation,
// and in any case before the first user input reaches the window or the first
// handler of one of its components is dispatched.
class TForm : public QWidget {
public:
    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    void SetCaption(const QString& caption) { setWindowTitle(caption); }

    TNotifyEvent OnActivate;
    bool HasActivated() const { return activated_; }
    // Runs the activation handler if it has not run yet.
    void EnsureActivated();

    // The window's own properties, as its layout gives them. Left and Top
    // place the outer top-left corner on the screen; Width and Height are the
    // outer size, frame and title bar included; a window whose layout sets no
    // outer size keeps the one Qt gives it. The font is the window's and
    // every control's, and holds whatever font a desktop theme sets.
    int Left() const { return left_; }
    void SetLeft(int left);
    int Top() const { return top_; }
    void SetTop(int top);
    int Width() const { return outerSize_.width(); }
    void SetWidth(int width);
    int Height() const { return outerSize_.height(); }
    void SetHeight(int height);
    const TFont& Font() const { return font_; }
    void SetFont(const TFont& font);

    // The clicks on the window's buttons being handled now (ClickFocus).
    ClicksInProgress* Clicks() const { return clicks_; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool activated_ = false;
    int left_ = 0;
    int top_ = 0;
    // Invalid until the layout sets both.
    QSize outerSize_;
    TFont font_;
    OuterSizeKeeper* outerSizeKeeper_;
    ClicksInProgress* clicks_;
    // So may a handler that no input brings: a screen reader's press action,
    // a tick. A window never activated (no seat, a desktop that declines the
    // focus) is prepared before the first handler of its own runs.
    DispatchPrologue activateFirst_;
};

}  // namespace platform
