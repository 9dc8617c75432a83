// SPDX-License-Identifier: MIT
// How long the error box takes to come up and go for a huge text in a field,
// against the same box for "abc", measured side by side in one run. The box
// lays out no more than a few thousand characters of any text, so a ratio
// does not grow with the text's length.
//
// Usage: bench_error_box [rounds]   (default 5; the platform comes from
// QT_QPA_PLATFORM, offscreen when no display is set)

#include "platform/dispatch/ErrorBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kDefaultRounds = 5;

// The conversion's message for `text`, with the span it quotes.
struct Failure {
    QString text;
    platform::TextSpan quoted;
};

Failure NotAnInteger(const QString& field)
{
    return {QLatin1Char('\'') + field + QStringLiteral("' is not a valid integer value."), {1, field.size()}};
}

QString Repeated(const QString& piece, qsizetype length)
{
    QString text = piece.repeated(length / piece.size() + 1);
    text.truncate(length);
    return text;
}

// Nanoseconds from asking for the box to its return, closed as soon as it
// is shown.
qint64 ShowAndClose(const Failure& failure)
{
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible())
            box->reject();
    });
    closer.start();
    QElapsedTimer clock;
    clock.start();
    platform::ShowErrorBox(QStringLiteral("bench"), failure.text, failure.quoted);
    return clock.nsecsElapsed();
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultRounds;

    const Failure small = NotAnInteger(QStringLiteral("abc"));
    struct Case {
        const char* name;
        Failure failure;
    };
    const Case cases[] = {
        {"10^5 digits", NotAnInteger(Repeated(QStringLiteral("1234567890"), 100'000))},
        {"10^6 digits", NotAnInteger(Repeated(QStringLiteral("1234567890"), 1'000'000))},
        {"10^5 right to left", NotAnInteger(Repeated(QString::fromUtf8("שלום עולם "), 100'000))},
        {"10^6 right to left", NotAnInteger(Repeated(QString::fromUtf8("שלום עולם "), 1'000'000))},
    };
    // The first box pays for loading fonts and styles.
    ShowAndClose(small);
    std::printf("error box, time to show and close over the same for \"abc\" (%d rounds)\n", rounds);
    for (const Case& c : cases) {
        qint64 huge = 0;
        qint64 reference = 0;
        for (int round = 0; round < rounds; ++round) {
            reference += ShowAndClose(small);
            huge += ShowAndClose(c.failure);
        }
        std::printf("  %-20s %6.2f\n", c.name, static_cast<double>(huge) / static_cast<double>(reference));
    }
    return 0;
}
