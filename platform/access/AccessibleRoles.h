// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Tells screen readers what the layer's widgets are, for as long as it
// lives: a form is a window, a bevel only groups the controls it frames, an
// announcement is a notification (Qt 6.4.2 calls any plain QWidget a
// client, which AT-SPI shows as a filler; ScreenReaderE2ETest's announcement
// cases fail without it); buttons, check boxes, labels and edit
// fields get the layer's own accessibles (LayerAccessibles.h). Qt keeps its
// accessible factories process-wide: the application object makes one of
// these, and form tests make their own.
class AccessibleRoles {
public:
    AccessibleRoles();
    ~AccessibleRoles();
    AccessibleRoles(const AccessibleRoles&) = delete;
    AccessibleRoles& operator=(const AccessibleRoles&) = delete;
};

}  // namespace platform
