// SPDX-License-Identifier: MIT
#pragma once

#include "platform/core/Exceptions.h"

#include <QString>

namespace platform {

// The modal error box: the error icon, one OK button, `text` as plain text.
// The sentence reads left to right; `quoted`, the part of it that quotes a
// text from outside the program, is laid out apart from it, so that neither
// its characters' direction nor any directional controls in it reorder the
// rest. A word too long for a line breaks anywhere in it, and the box is as
// tall as its lines. A long text is shortened in the middle before anything
// is laid out, and further while it is too large for the screen, so that the
// box and its OK button stay on the screen; where no shortening makes it
// fit, the text is kept as it was given.
void ShowErrorBox(const QString& title, const QString& text, TextSpan quoted = {});

}  // namespace platform
