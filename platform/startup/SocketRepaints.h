// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Under X11, repaints go to the server through the connection instead of
// shared memory. What a tick or a click changes is a few small rectangles,
// a few hundred bytes; shared memory saves copying them but costs a round
// trip to the server before every repaint that overlaps the one before it,
// which a moving marker always does. Call before the application object
// exists; other platforms ignore it.
void PreferSocketRepaints();

}  // namespace platform
