// SPDX-License-Identifier: MIT
#include "platform/Dispatch.h"

#include "platform/ErrorBox.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <cstdio>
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

// The pace of the innermost handler that Dispatch is running; each call
// sets it for its handler and puts back the one it found.
DispatchPace& RunningPace()
{
    static DispatchPace pace = DispatchPace::Prompt;
    return pace;
}

class PaceScope {
public:
    explicit PaceScope(DispatchPace pace) : outer_(std::exchange(RunningPace(), pace)) {}
    ~PaceScope() { RunningPace() = outer_; }
    PaceScope(const PaceScope&) = delete;
    PaceScope& operator=(const PaceScope&) = delete;

private:
    DispatchPace outer_;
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

void Dispatch(const TNotifyEvent& handler, QObject* sender, DispatchPace pace)
{
    if (!handler)
        return;
    const PaceScope running(pace);
    try {
        // By index, and each one copied, since a prologue may begin or end
        // prologues while it runs.
        const auto& prologues = Prologues();
        for (std::size_t i = 0; i < prologues.size(); ++i) {
            const DispatchPrologue::Run run = prologues[i]->run_;
            run(sender);
        }
        handler(sender);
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

bool PacedHandlerRunning()
{
    return RunningPace() == DispatchPace::Paced;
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
