// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <stdexcept>

namespace platform {

// A run of characters within a text, by its first index and its length.
struct TextSpan {
    qsizetype start = 0;
    qsizetype length = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A failure that leaves an event handler; the application shows its message
// in the error box and the event loop goes on.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message, TextSpan quoted = {})
        : std::runtime_error(message.toStdString()), message_(message), quoted_(quoted) {}
    const QString& message() const { return message_; }
    // Where the message quotes a text from outside the program, such as what
    // the user typed; empty when it quotes none.
    TextSpan quoted() const { return quoted_; }

private:
    QString message_;
    TextSpan quoted_;
};

// A text that is not a valid number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
};

// A resource the window system refused, such as a timer.
class EOutOfResources : public Exception {
public:
    using Exception::Exception;
};

}  // namespace platform
