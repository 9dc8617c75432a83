// SPDX-License-Identifier: MIT
#pragma once

// The layer's one face: every control offers the properties the program uses
// under the class library's PascalCase names (Enabled / SetEnabled,
// SetCaption, Text / SetText, Checked, Interval / SetInterval, Width, Height,
// SetBounds, SetFocus), and the program uses only those. Qt's own
// members stay reachable for what the class library has no name for (screen
// readers' names, the focus chain) and for tests that drive the widgets.
//
// TControl adds the names every visible control shares to the Qt widget it
// is built on.

#include <QWidget>

namespace platform {

template <class QtWidget>
class TControl : public QtWidget {
public:
    using QtWidget::QtWidget;

    // The control's own flag as last set; a disabled parent does not change it.
    bool Enabled() const { return !this->testAttribute(Qt::WA_ForceDisabled); }
    void SetEnabled(bool enabled) { this->setEnabled(enabled); }

    int Left() const { return this->x(); }
    int Top() const { return this->y(); }
    int Width() const { return this->width(); }
    int Height() const { return this->height(); }
    void SetLeft(int left) { this->move(left, this->y()); }
    void SetTop(int top) { this->move(this->x(), top); }
    void SetBounds(int left, int top, int width, int height)
    {
        this->setGeometry(left, top, width, height);
    }

    void SetFocus() { this->setFocus(); }
};

}  // namespace platform
