// SPDX-License-Identifier: MIT
#include "platform/controls/Form.h"

#include "platform/desktop/ClickFocus.h"
#include "platform/desktop/OuterSizeKeeper.h"
#include "platform/dispatch/Dispatch.h"

#include <QApplication>
#include <QEvent>
#include <QWindow>

namespace platform {

namespace {

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

// Whether `object` is `form` or belongs to it, and to no form inside it.
bool IsFormOf(const TForm* form, QObject* object)
{
    for (; object != nullptr; object = object->parent()) {
        if (object == form)
            return true;
        // Only a widget can be a form; the test of type is the costly part.
        if (object->isWidgetType() && dynamic_cast<TForm*>(object) != nullptr)
            return false;
    }
    return false;
}

}  // namespace

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Window),
      outerSizeKeeper_(new OuterSizeKeeper(this)),
      clicks_(new ClicksInProgress(this)),
      activateFirst_([this](QObject* sender) {
          if (IsFormOf(this, sender))
              EnsureActivated();
      })
{
    // Input may reach the window before it is ever activated (no window
    // manager, or a click racing the activation); the handler runs first.
    qApp->installEventFilter(this);
}

TForm::~TForm()
{
    qApp->removeEventFilter(this);
}

void TForm::SetLeft(int left)
{
    left_ = left;
    move(left_, top_);
}

void TForm::SetTop(int top)
{
    top_ = top;
    move(left_, top_);
}

void TForm::SetWidth(int width)
{
    outerSize_.setWidth(width);
    outerSizeKeeper_->SetOuterSize(outerSize_);
}

void TForm::SetHeight(int height)
{
    outerSize_.setHeight(height);
    outerSizeKeeper_->SetOuterSize(outerSize_);
}

void TForm::SetFont(const TFont& font)
{
    font_ = font;
    setFont(ToQFont(font));
}

void TForm::EnsureActivated()
{
    if (activated_)
        return;
    activated_ = true;
    qApp->removeEventFilter(this);
    Dispatch(OnActivate, this);
}

bool TForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        EnsureActivated();
    return QWidget::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (!activated_ && IsUserInput(event->type())) {
        bool ours = false;
        if (watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            ours = widget == this || isAncestorOf(widget);
        } else if (watched->isWindowType()) {
            ours = watched == windowHandle();
        }
        if (ours)
            EnsureActivated();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace platform
