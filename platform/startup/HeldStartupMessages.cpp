// SPDX-License-Identifier: MIT
#include "platform/startup/HeldStartupMessages.h"

#include "platform/startup/NoDisplay.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

// A message with its own copy of the context's strings, which need not
// outlive the call that reported it; or a library's text, when `raw`.
struct HeldMessage {
    bool raw;
    std::string rawText;
    QtMsgType type;
    QByteArray file;
    int line;
    QByteArray function;
    QByteArray category;
    QString text;
};

std::mutex mutex;
bool holding = false;
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> held;

QByteArray Copy(const char* text)
{
    return text == nullptr ? QByteArray() : QByteArray(text);
}

const char* Text(const QByteArray& copy)
{
    return copy.isNull() ? nullptr : copy.constData();
}

void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    QtMessageHandler forward = nullptr;
    {
        const std::lock_guard lock(mutex);
        if (holding) {
            // While the toolkit starts, a fatal message means that it found
            // no display it could use.
            if (type == QtFatalMsg)
                ExitForNoDisplay();
            held.push_back({false, {}, type, Copy(context.file), context.line, Copy(context.function),
                            Copy(context.category), text});
            return;
        }
        forward = previousHandler;
    }
    // Released meanwhile on another thread.
    if (forward != nullptr)
        forward(type, context, text);
}

void Write(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
}

void ReleaseHeld()
{
    std::vector<HeldMessage> messages;
    QtMessageHandler handler = nullptr;
    {
        const std::lock_guard lock(mutex);
        if (!holding)
            return;
        holding = false;
        messages.swap(held);
        handler = previousHandler;
        qInstallMessageHandler(previousHandler);
    }
    for (const HeldMessage& message : messages) {
        if (message.raw) {
            Write(message.rawText);
            continue;
        }
        if (handler == nullptr)
            continue;
        const QMessageLogContext context(Text(message.file), message.line, Text(message.function),
                                         Text(message.category));
        handler(message.type, context, message.text);
    }
}

}  // namespace

void HoldOrWrite(std::string text)
{
    {
        const std::lock_guard lock(mutex);
        if (holding) {
            held.push_back({true, std::move(text), QtDebugMsg, {}, 0, {}, {}, {}});
            return;
        }
    }
    Write(text);
}

HeldStartupMessages::HeldStartupMessages()
{
    // The toolkit may end the process itself while it starts (the X library
    // does, when the server goes away); what it said then still goes out.
    static const bool releasedAtExit = [] { return std::atexit(ReleaseHeld) == 0; }();
    (void)releasedAtExit;
    const std::lock_guard lock(mutex);
    holding = true;
    previousHandler = qInstallMessageHandler(Hold);
}

HeldStartupMessages::~HeldStartupMessages()
{
    ReleaseHeld();
}

}  // namespace platform
