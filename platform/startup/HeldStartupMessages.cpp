// SPDX-License-Identifier: MIT
#include "platform/startup/HeldStartupMessages.h"

#include "platform/startup/NoDisplay.h"
#include "platform/startup/StartupLine.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// Qt 6.4.2's fatal report when no platform plugin could start.
constexpr const char* kNoPlatformStarted = "no Qt platform plugin could be initialized";
// Qt 6.4.2's xcb plugin when the server goes: its event reader says this and
// calls exit(1), and its Xlib I/O error handler says it and hands over to
// libX11's default (_XDefaultIOError, libX11 1.8.4), which writes its own
// two "XIO: fatal IO error" lines and exits. While Qt starts, the no-display
// line is said instead; afterwards Qt's line goes out and the process ends
// with it. EarlyDisplayLossTest gives two or three lines without it.
constexpr const char* kX11ConnectionBroke = "The X11 connection broke";

bool SaysX11ConnectionBroke(QtMsgType type, const QString& text)
{
    return type == QtWarningMsg && text.startsWith(QLatin1String(kX11ConnectionBroke));
}

QByteArray Copy(const char* text)
{
    return text == nullptr ? QByteArray() : QByteArray(text);
}

const char* Text(const QByteArray& copy)
{
    return copy.isNull() ? nullptr : copy.constData();
}

void Write(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace

std::mutex HeldStartupMessages::mutex_;
HeldStartupMessages* HeldStartupMessages::active_ = nullptr;

HeldStartupMessages::HeldStartupMessages(const NoDisplayLine& noDisplay, std::string programName,
                                         PlatformRequest request)
    : noDisplay_(noDisplay), programName_(std::move(programName)), request_(std::move(request))
{
    // The toolkit may end the process itself while it starts; what it said
    // then still goes out. atexit takes no handler back: registered once.
    static const bool releasedAtExit = std::atexit(ReleaseAtExit) == 0;
    (void)releasedAtExit;
    const std::lock_guard lock(mutex_);
    active_ = this;
    previousHandler_ = qInstallMessageHandler(Hold);
}

HeldStartupMessages::~HeldStartupMessages()
{
    Release();
    const std::lock_guard lock(mutex_);
    qInstallMessageHandler(previousHandler_);
    if (active_ == this)
        active_ = nullptr;
}

bool HeldStartupMessages::EndFailedStart(QtMsgType type, const QString& text) const
{
    if (SaysX11ConnectionBroke(type, text))
        noDisplay_.Exit();
    if (type != QtFatalMsg)
        return true;
    const std::string fatalText = text.toStdString();
    if (const auto unknown = UnknownPlatformText(request_, fatalText)) {
        WriteStartupLine(programName_, *unknown);
        ::_exit(kNoDisplayStatus);
    }
    if (fatalText.find(kNoPlatformStarted) != std::string::npos)
        noDisplay_.Exit();
    return false;
}

void HeldStartupMessages::Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageHandler forward = nullptr;
    HeldStartupMessages* failed = nullptr;
    bool lost = false;
    {
        const std::lock_guard lock(mutex_);
        HeldStartupMessages* holder = active_;
        if (holder != nullptr && holder->holding_) {
            if (holder->EndFailedStart(type, text)) {
                holder->held_.push_back({false, {}, type, Copy(context.file), context.line,
                                         Copy(context.function), Copy(context.category), text});
                return;
            }
            failed = holder;
        }
        forward = holder != nullptr ? holder->previousHandler_ : nullptr;
        lost = holder != nullptr && SaysX11ConnectionBroke(type, text);
    }
    // A fatal message of another kind: what Qt said before it, then it.
    if (failed != nullptr)
        failed->Release();
    // Released meanwhile on another thread.
    if (forward != nullptr)
        forward(type, context, text);
    if (lost)
        std::exit(kNoDisplayStatus);
}

void HeldStartupMessages::ReleaseAtExit()
{
    HeldStartupMessages* holder = nullptr;
    {
        const std::lock_guard lock(mutex_);
        holder = active_;
    }
    if (holder != nullptr)
        holder->Release();
}

void HeldStartupMessages::Release()
{
    std::vector<HeldMessage> messages;
    QtMessageHandler handler = nullptr;
    {
        const std::lock_guard lock(mutex_);
        if (!holding_)
            return;
        holding_ = false;
        messages.swap(held_);
        handler = previousHandler_;
    }
    for (const HeldMessage& message : messages) {
        if (message.raw) {
            Write(message.rawText);
            continue;
        }
        const QMessageLogContext context(Text(message.file), message.line, Text(message.function),
                                         Text(message.category));
        if (handler != nullptr)
            handler(message.type, context, message.text);
        else
            Write(qFormatLogMessage(message.type, context, message.text).toStdString() + "\n");
    }
}

void HeldStartupMessages::HoldOrWrite(std::string text)
{
    {
        const std::lock_guard lock(mutex_);
        if (active_ != nullptr && active_->holding_) {
            active_->held_.push_back({true, std::move(text), QtDebugMsg, {}, 0, {}, {}, {}});
            return;
        }
    }
    Write(text);
}

}  // namespace platform
