// SPDX-License-Identifier: MIT
#pragma once

namespace platform {

// Tells screen readers what the layer's widgets are: a form is a window, a
// bevel only groups the controls it frames, an announcement is a notification.
void InstallAccessibleRoles();

}  // namespace platform
