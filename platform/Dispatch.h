// SPDX-License-Identifier: MIT
#pragma once

#include "platform/Events.h"

#include <QString>
#include <exception>
#include <functional>

class QObject;

namespace platform {

// Handlers are called through Dispatch, which shows what leaves them in the
// modal error box and lets nothing reach Qt. It sits beneath the controls and
// the application object, so that both can use it.

// The title of the error box: the executable's file name without folder, cut
// at its first full stop, letters after the first in lower case.
QString Title();
QString TitleFromExecutable(const QString& path);

// The error box's text: the message, plus "." when its last character sorts
// after "." by code point.
QString ErrorText(const QString& message);

// Shows the modal error box for an exception that left a handler.
void ShowException(const std::exception& error);

// Calls a handler; what leaves it is shown by the error box. Should even the
// box fail, what can still be shown is: the bare message in a box, or else a
// line on the standard error stream.
void Dispatch(const TNotifyEvent& handler, QObject* sender);

// Runs before every handler that Dispatch calls, nested ones included, with
// that handler's sender; what it throws is shown as the handler's failure and
// the handler does not run. Empty by default; setting it again replaces it,
// and the one replaced is returned.
using DispatchPrologue = std::function<void(QObject* sender)>;
DispatchPrologue SetDispatchPrologue(DispatchPrologue prologue);

// Test seam: shows error boxes through `show` instead of the modal box;
// an empty function restores the box.
using ErrorBoxShower = std::function<void(const QString& title, const QString& text)>;
void SetErrorBoxForTesting(ErrorBoxShower show);

}  // namespace platform
