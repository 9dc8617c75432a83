// SPDX-License-Identifier: MIT
#include "platform/access/AccessibleRoles.h"

#include "platform/access/Announcer.h"
#include "platform/controls/Bevel.h"
#include "platform/controls/Form.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace platform {

namespace {

QAccessibleInterface* LayerAccessible(const QString& /*className*/, QObject* object)
{
    if (auto* form = dynamic_cast<TForm*>(object))
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto* bevel = dynamic_cast<TBevel*>(object))
        return new QAccessibleWidget(bevel, QAccessible::Grouping);
    if (auto* announcement = dynamic_cast<Announcement*>(object))
        return new QAccessibleWidget(announcement, QAccessible::Notification);
    return nullptr;
}

}  // namespace

void InstallAccessibleRoles()
{
    static const bool installed = [] {
        QAccessible::installFactory(LayerAccessible);
        return true;
    }();
    (void)installed;
}

}  // namespace platform
