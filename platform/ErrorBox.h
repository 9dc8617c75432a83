#pragma once

#include <QString>

namespace platform {

// The modal error box: the error icon, one OK button, `text` as plain text.
// A text too large for the screen is shown shortened in the middle, so that
// the box and its OK button stay on the screen.
void ShowErrorBox(const QString& title, const QString& text);

}  // namespace platform
