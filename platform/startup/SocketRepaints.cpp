// SPDX-License-Identifier: MIT
#include "platform/startup/SocketRepaints.h"

#include <QByteArray>
#include <QtGlobal>

namespace platform {

void PreferSocketRepaints()
{
    // Qt's X11 platform leaves shared memory aside when this is set at all.
    constexpr char kNoSharedMemory[] = "QT_XCB_NO_MITSHM";
    if (!qEnvironmentVariableIsSet(kNoSharedMemory))
        qputenv(kNoSharedMemory, QByteArrayLiteral("1"));
}

}  // namespace platform
