// SPDX-License-Identifier: MIT
#include "platform/access/Announcer.h"

#include <QMetaObject>

namespace platform {

namespace {

Announcement* AnnouncementOf(QWidget* window)
{
    QWidget* top = window->window();
    // By type: the layer's widgets carry no meta-object of their own. From
    // the last child, since it is made after the window's own controls.
    const QObjectList& children = top->children();
    for (auto child = children.crbegin(); child != children.crend(); ++child) {
        if (auto* found = dynamic_cast<Announcement*>(*child))
            return found;
    }
    return new Announcement(top);
}

}  // namespace

Announcement::Announcement(QWidget* window) : QWidget(window)
{
    setGeometry(0, 0, 0, 0);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void Announcement::Say(const QString& text)
{
    // Of several announcements in one handler only the last is made. The
    // name is there from the start: a screen reader finds no nameless object.
    pending_ = text;
    if (accessibleName().isEmpty())
        setAccessibleName(text);
    if (queued_)
        return;
    queued_ = true;
    QMetaObject::invokeMethod(this, &Announcement::present, Qt::QueuedConnection);
}

void Announcement::SayProgress(const QString& text)
{
    if (sinceProgress_.isValid() && sinceProgress_.elapsed() < kProgressIntervalMs)
        return;
    sinceProgress_.start();
    Say(text);
}

void Announcement::present()
{
    queued_ = false;
    // Screen readers speak a notification when it is shown, even with the
    // same text as before.
    hide();
    setAccessibleName(pending_);
    show();
}

void Announce(QWidget* window, const QString& text)
{
    AnnouncementOf(window)->Say(text);
}

void AnnounceProgress(QWidget* window, const QString& text)
{
    AnnouncementOf(window)->SayProgress(text);
}

}  // namespace platform
