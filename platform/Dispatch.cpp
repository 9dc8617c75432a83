// SPDX-License-Identifier: MIT
#include "platform/Dispatch.h"

#include "platform/ErrorBox.h"
#include "platform/Exceptions.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace platform {

namespace {

constexpr QChar kFullStop = u'.';
constexpr char kUnknownException[] = "Unknown exception";

DispatchPrologue& Prologue()
{
    static DispatchPrologue prologue;
    return prologue;
}

ErrorBoxShower& BoxForTesting()
{
    static ErrorBoxShower show;
    return show;
}

void ShowBox(const QString& title, const QString& text, TextSpan quoted = {})
{
    if (BoxForTesting())
        BoxForTesting()(title, text);
    else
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

void Dispatch(const TNotifyEvent& handler, QObject* sender)
{
    if (!handler)
        return;
    try {
        // A copy, so that the prologue may replace itself while it runs.
        if (const DispatchPrologue prologue = Prologue())
            prologue(sender);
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

DispatchPrologue SetDispatchPrologue(DispatchPrologue prologue)
{
    return std::exchange(Prologue(), std::move(prologue));
}

void SetErrorBoxForTesting(ErrorBoxShower show)
{
    BoxForTesting() = std::move(show);
}

}  // namespace platform
