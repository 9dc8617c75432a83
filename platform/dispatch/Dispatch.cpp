// SPDX-License-Identifier: MIT
#include "platform/dispatch/Dispatch.h"

#include "platform/dispatch/ErrorBox.h"
#include "platform/core/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <utility>
#include <vector>

namespace platform {

namespace {

constexpr QChar kFullStop = u'.';
constexpr char kUnknownException[] = "Unknown exception";

// Set only by HandlerStack's constructor and destructor.
HandlerStack* currentStack = nullptr;

}  // namespace

// A handler that Dispatch runs, from its call until its listeners have been
// told that it returned.
struct HandlerStack::Frame {
    DispatchPace pace;
    // Set once the handler has returned: it no longer counts as running.
    bool returned = false;
    // Null where a listener was told or has gone.
    QVarLengthArray<HandlerReturnListener*, 4> listeners;
};

HandlerStack::HandlerStack() : previous_(currentStack)
{
    currentStack = this;
}

HandlerStack::~HandlerStack()
{
    Q_ASSERT(currentStack == this && frames_.empty());
    currentStack = previous_;
}

HandlerStack* HandlerStack::current()
{
    return currentStack;
}

HandlerStack::Frame* HandlerStack::innermostRunning() const
{
    for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
        if (!(*it)->returned)
            return *it;
    return nullptr;
}

class HandlerStack::Running {
public:
    Running(HandlerStack& stack, DispatchPace pace) : stack_(stack)
    {
        frame_.pace = pace;
        stack_.frames_.push_back(&frame_);
    }
    ~Running()
    {
        auto& frames = stack_.frames_;
        frames.erase(std::remove(frames.begin(), frames.end(), &frame_), frames.end());
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    // By index, since a listener may ask for calls (of the outer handler's
    // return) or end listeners while it is told. Every listener is told,
    // whatever the others throw; the first failure is handed back.
    std::exception_ptr TellReturned()
    {
        frame_.returned = true;
        std::exception_ptr failure;
        for (qsizetype i = 0; i < frame_.listeners.size(); ++i) {
            HandlerReturnListener* listener = std::exchange(frame_.listeners[i], nullptr);
            if (listener == nullptr)
                continue;
            try {
                listener->HandlerReturned(frame_.pace);
            } catch (...) {
                if (!failure)
                    failure = std::current_exception();
            }
        }
        return failure;
    }

private:
    HandlerStack& stack_;
    Frame frame_;
};

namespace {

void ShowBox(const QString& title, const QString& text, TextSpan quoted = {})
{
    ShowErrorBox(title, text, quoted);
}

// The last resort when no box can be shown: one line, written without
// allocating, since running out of memory is the likely cause.
void WriteToStandardError(const char* message) noexcept
{
    std::fputs("Error: ", stderr);
    std::fputs(message, stderr);
    std::fputs("\n", stderr);
    std::fflush(stderr);
}

// Shows `error` as fully as can be done; never throws.
void ShowFailure(const std::exception& error) noexcept
{
    try {
        ShowException(error);
        return;
    } catch (...) {
    }
    // Then the bare message, with fewer texts to build.
    try {
        ShowBox(QString(), QString::fromUtf8(error.what()));
        return;
    } catch (...) {
    }
    WriteToStandardError(error.what());
}

}  // namespace

QString Title()
{
    return TitleFromExecutable(QCoreApplication::applicationFilePath());
}

QString TitleFromExecutable(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype stop = name.indexOf(kFullStop);
    const QString stem = stop < 0 ? name : name.left(stop);
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString ErrorText(const QString& message)
{
    if (!message.isEmpty() && message.back() > kFullStop)
        return message + kFullStop;
    return message;
}

void ShowException(const std::exception& error)
{
    const auto* own = dynamic_cast<const Exception*>(&error);
    const QString message = own != nullptr ? own->message() : QString::fromUtf8(error.what());
    ShowBox(Title(), ErrorText(message), own != nullptr ? own->quoted() : TextSpan{});
}

namespace {

void ShowCaught(const std::exception_ptr& caught) noexcept
{
    try {
        std::rethrow_exception(caught);
    } catch (const std::exception& error) {
        ShowFailure(error);
    } catch (...) {
        // Building the exception may itself fail for want of memory.
        try {
            ShowFailure(Exception(QString::fromLatin1(kUnknownException)));
        } catch (...) {
            WriteToStandardError(kUnknownException);
        }
    }
}

}  // namespace

void Dispatch(const TNotifyEvent& handler, QObject* sender, DispatchPace pace)
{
    if (!handler)
        return;
    HandlerStack* stack = HandlerStack::current();
    if (stack == nullptr)
        qFatal("a handler was dispatched while no platform::HandlerStack lives");
    std::exception_ptr failure;
    {
        HandlerStack::Running running(*stack, pace);
        try {
            // By index, and each one copied, since a prologue may begin or
            // end prologues while it runs.
            const auto& prologues = stack->prologues_;
            for (std::size_t i = 0; i < prologues.size(); ++i) {
                const DispatchPrologue::Run run = prologues[i]->run_;
                run(sender);
            }
            handler(sender);
        } catch (...) {
            failure = std::current_exception();
        }
        // What the handler changed is shown before its error box opens.
        std::exception_ptr told = running.TellReturned();
        if (!failure)
            failure = std::move(told);
    }
    if (failure)
        ShowCaught(failure);
}

bool HandlerRunning()
{
    const HandlerStack* stack = HandlerStack::current();
    return stack != nullptr && stack->innermostRunning() != nullptr;
}

bool CallWhenHandlerReturns(HandlerReturnListener& listener)
{
    const HandlerStack* stack = HandlerStack::current();
    HandlerStack::Frame* frame = stack != nullptr ? stack->innermostRunning() : nullptr;
    if (frame == nullptr)
        return false;
    if (std::find(frame->listeners.begin(), frame->listeners.end(), &listener) == frame->listeners.end())
        frame->listeners.push_back(&listener);
    return true;
}

HandlerReturnListener::~HandlerReturnListener()
{
    for (const HandlerStack* stack = HandlerStack::current(); stack != nullptr; stack = stack->previous_)
        for (HandlerStack::Frame* frame : stack->frames_)
            std::replace(frame->listeners.begin(), frame->listeners.end(), this,
                         static_cast<HandlerReturnListener*>(nullptr));
}

namespace {

HandlerStack& LivingStack()
{
    HandlerStack* stack = HandlerStack::current();
    if (stack == nullptr)
        qFatal("a dispatch prologue was made while no platform::HandlerStack lives");
    return *stack;
}

}  // namespace

DispatchPrologue::DispatchPrologue(Run run) : run_(std::move(run)), stack_(LivingStack())
{
    stack_.prologues_.push_back(this);
}

DispatchPrologue::~DispatchPrologue()
{
    auto& prologues = stack_.prologues_;
    prologues.erase(std::remove(prologues.begin(), prologues.end(), this), prologues.end());
}

}  // namespace platform
