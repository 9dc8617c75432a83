// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

class QObject;

namespace platform {

// An event handler: takes the object that raised the event.
using TNotifyEvent = std::function<void(QObject* sender)>;

}  // namespace platform
