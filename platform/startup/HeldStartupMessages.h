// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace platform {

// Holds back the toolkit's messages while it starts and opens the first
// window: where that fails, Qt prints several lines about its platform
// plugins and aborts with a core dump. A fatal message in that time ends the
// program with the one line of ExitForNoDisplay instead. Otherwise the held
// messages go out, in order, to the handler that was in place, which takes
// the later ones too: when Release is called, at the end of its lifetime or
// when the process exits, whichever comes first. One at a time.
class HeldStartupMessages {
public:
    HeldStartupMessages();
    ~HeldStartupMessages();
    HeldStartupMessages(const HeldStartupMessages&) = delete;
    HeldStartupMessages& operator=(const HeldStartupMessages&) = delete;
};

// Text that a library would write straight to standard error: held back with
// the toolkit's messages while they are, written at once otherwise.
void HoldOrWrite(std::string text);

}  // namespace platform
