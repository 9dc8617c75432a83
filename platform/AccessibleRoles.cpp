// SPDX-License-Identifier: MIT
#include "platform/AccessibleRoles.h"

#include "platform/Announcer.h"
#include "platform/Bevel.h"
#include "platform/Form.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {

namespace {

// Gives Qt's accessibility a role for the layer's own widgets, found by dynamic_cast rather than
// by the class name passed in. InstallAccessibleRoles registers this factory for Qt to call.
QAccessibleInterface* LayerAccessible(const QString& /*className*/, QObject* object)
{
    if (auto* form = dynamic_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* bevel = dynamic_cast<TBevel*>(object))
        return new QAccessibleWidget(bevel, QAccessible::Grouping);
    if (auto* announcement = dynamic_cast<Announcement*>(object))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    // Null leaves the object to Qt's other factories.
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles()
{
    // The static's initializer runs once, so repeated calls register nothing more.
    static const bool installed = [] {
        QAccessible::installFactory(LayerAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace platform
