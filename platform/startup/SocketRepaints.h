// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Under X11, repaints go to the server through the connection instead of
// shared memory. What a tick or a click changes is a few small rectangles,
// a few hundred bytes; Qt 6.4.2's xcb backing store with MIT-SHM saves
// copying them but waits for the server (Xvfb 21.1.7) to finish with the
// segment before every repaint that overlaps the one before it, which a
// moving marker always does. No test fails without it: it is a cost, which
// bench/desktop_bench.py shows in its cpu_per_tick ratios (16 to 18 % of the
// program's and the server's CPU together at 1 and 10 ms when it went in).
// Call before the application object exists; other platforms ignore it.
void PreferSocketRepaints();

}  // namespace platform
