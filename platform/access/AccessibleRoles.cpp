// SPDX-License-Identifier: MIT
#include "platform/access/AccessibleRoles.h"

#include "platform/access/Announcer.h"
#include "platform/access/LayerAccessibles.h"
#include "platform/controls/Bevel.h"
#include "platform/controls/Button.h"
#include "platform/controls/CheckBox.h"
#include "platform/controls/Edit.h"
#include "platform/controls/Form.h"
#include "platform/controls/Image.h"
#include "platform/controls/Label.h"

#include <QAccessible>

namespace platform {

namespace {

// By type: the layer's widgets carry no meta-object of their own.
QAccessibleInterface* LayerAccessibleOf(const QString& /*className*/, QObject* object)
{
    if (auto* form = dynamic_cast<TForm*>(object))
        return new LayerAccessible(form, QAccessible::Window);
    if (auto* button = dynamic_cast<TButton*>(object))
        return new ButtonAccessible(button, QAccessible::Button);
    if (auto* box = dynamic_cast<TCheckBox*>(object))
        return new ButtonAccessible(box, QAccessible::CheckBox);
    if (auto* edit = dynamic_cast<TEdit*>(object))
        return new EditAccessible(edit);
    if (auto* label = dynamic_cast<TLabel*>(object))
        return new LabelAccessible(label);
    if (auto* image = dynamic_cast<TImage*>(object))
        return new LayerAccessible(image, QAccessible::Client);
    if (auto* bevel = dynamic_cast<TBevel*>(object))
        return new LayerAccessible(bevel, QAccessible::Grouping);
    if (auto* announcement = dynamic_cast<Announcement*>(object))
        return new LayerAccessible(announcement, QAccessible::Notification);
    return nullptr;
}

}  // namespace

AccessibleRoles::AccessibleRoles()
{
    QAccessible::installFactory(LayerAccessibleOf);
}

AccessibleRoles::~AccessibleRoles()
{
    QAccessible::removeFactory(LayerAccessibleOf);
}

}  // namespace platform
