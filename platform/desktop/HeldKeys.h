// SPDX-License-Identifier: MIT
#pragma once

class QKeyEvent;

namespace platform {

// Which keys are held down, as the keyboard itself says. A held key repeats;
// under X11 each repeat is a release and a press, and Qt flags the pair as a
// repeat only when the press already waits behind the release, which on a
// busy machine it often does not. Whoever acts once a press must not trust
// the flag alone.
//
// Starts watching the key events that reach the application's windows;
// call before the first key can come. The watcher lives as long as the
// application object.
void WatchHeldKeys();

// Whether `event`, a press or a release, belongs to a key held down since an
// earlier press: a press that repeats it, or a release after which it is
// still down. Events that never passed a window, such as those sent straight
// to a widget, are judged by their repeat flag.
bool IsHeldKeyRepeat(const QKeyEvent& event);

}  // namespace platform
