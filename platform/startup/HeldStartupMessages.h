// SPDX-License-Identifier: MIT
#pragma once

#include "platform/startup/RequestedPlatform.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

namespace platform {

class NoDisplayLine;

// Holds back the toolkit's messages while it starts and opens the first
// window, as Qt's message handler from construction to destruction. Where
// the start fails, Qt 6.4.2 prints several lines about its platform plugins
// and aborts with a core dump; this says one line instead and ends with
// status 1:
// - a platform asked for that Qt does not have: which, and the ones it has;
// - no display reached (Qt's plugin report, or its word that the X
//   connection broke): the NoDisplayLine;
// - any other fatal message: Qt's own words, after what it said before.
// Otherwise the held messages go out, in order, to the handler that was in
// place, which takes the later ones too: at Release, or when the process
// exits, whichever comes first. After that, Qt's word that the X connection
// broke still ends the process at once, with that line alone. One at a time.
class HeldStartupMessages {
public:
    HeldStartupMessages(const NoDisplayLine& noDisplay, std::string programName, PlatformRequest request);
    ~HeldStartupMessages();
    HeldStartupMessages(const HeldStartupMessages&) = delete;
    HeldStartupMessages& operator=(const HeldStartupMessages&) = delete;

    // Text that a library would write straight to standard error: held back
    // with the toolkit's messages while they are, written at once otherwise.
    static void HoldOrWrite(std::string text);

    // Stops holding: what was held goes out.
    void Release();

private:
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

    static void Hold(QtMsgType type, const QMessageLogContext& context, const QString& text);
    static void ReleaseAtExit();
    // Under the lock: ends the process where the message says the start
    // failed; false for a fatal message that is none of the start's.
    bool EndFailedStart(QtMsgType type, const QString& text) const;

    const NoDisplayLine& noDisplay_;
    std::string programName_;
    PlatformRequest request_;
    QtMessageHandler previousHandler_ = nullptr;
    bool holding_ = true;
    std::vector<HeldMessage> held_;

    // The holder in place, for Qt's handler and the exit handler, which are
    // given no context.
    static std::mutex mutex_;
    static HeldStartupMessages* active_;
};

}  // namespace platform
