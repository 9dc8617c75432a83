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

// The prologues living now, in the order they began.
std::vector<const DispatchPrologue*>& Prologues()
{
    static std::vector<const DispatchPrologue*> prologues;
    return prologues;
}

// A handler that Dispatch runs, from its call until its listeners have been
// told that it returned. Handlers nest, innermost last.
struct HandlerFrame {
    DispatchPace pace;
    // Set once the handler has returned: it no longer counts as running.
    bool returned = false;
    // Null where a listener was told or has gone.
    QVarLengthArray<HandlerReturnListener*, 4> listeners;
};

std::vector<HandlerFrame*>& Frames()
{
    static std::vector<HandlerFrame*> frames;
    return frames;
}

HandlerFrame* InnermostRunning()
{
    const auto& frames = Frames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (!(*it)->returned)
            return *it;
    return nullptr;
}

class RunningHandler {
public:
    explicit RunningHandler(DispatchPace pace)
    {
        frame_.pace = pace;
        Frames().push_back(&frame_);
    }
    ~RunningHandler()
    {
        auto& frames = Frames();
        frames.erase(std::remove(frames.begin(), frames.end(), &frame_), frames.end());
    }
    RunningHandler(const RunningHandler&) = delete;
    RunningHandler& operator=(const RunningHandler&) = delete;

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
    HandlerFrame frame_;
};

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
    std::exception_ptr failure;
    {
        RunningHandler running(pace);
        try {
            // By index, and each one copied, since a prologue may begin or
            // end prologues while it runs.
            const auto& prologues = Prologues();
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

bool CallWhenHandlerReturns(HandlerReturnListener& listener)
{
    HandlerFrame* frame = InnermostRunning();
    if (frame == nullptr)
        return false;
    if (std::find(frame->listeners.begin(), frame->listeners.end(), &listener) == frame->listeners.end())
        frame->listeners.push_back(&listener);
    return true;
}

HandlerReturnListener::~HandlerReturnListener()
{
    for (HandlerFrame* frame : Frames())
        std::replace(frame->listeners.begin(), frame->listeners.end(), this,
                     static_cast<HandlerReturnListener*>(nullptr));
}

DispatchPrologue::DispatchPrologue(Run run) : run_(std::move(run))
{
    Prologues().push_back(this);
}

DispatchPrologue::~DispatchPrologue()
{
    auto& prologues = Prologues();
    prologues.erase(std::remove(prologues.begin(), prologues.end(), this), prologues.end());
}

}  // namespace platform
