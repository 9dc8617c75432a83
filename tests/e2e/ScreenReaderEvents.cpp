// SPDX-License-Identifier: MIT
#include "ScreenReaderEvents.h"

#include "Screenshot.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDriver = ZORVI1_ATSPI_DRIVER;
constexpr const char* kReady = "ATSPI-READY";
constexpr const char* kEventPrefix = "ATSPI-EVENT ";
constexpr auto kReadyTimeout = 20s;

// The process id keeps parallel test processes apart and the counter keeps listeners within one
// process apart, so no two of them running together share a file: process 4711 gets
// atspi-events-4711-0.log, then atspi-events-4711-1.log.
std::filesystem::path FreshOutputPath()
{
    static std::atomic<int> count{0};
    return ArtifactDir() / ("atspi-events-" + std::to_string(getpid()) + "-" + std::to_string(count++) + ".log");
}

}  // namespace

// Returns only once the listener has printed its ready line, so a test may act straight after
// construction and count on the events that follow.
ScreenReaderEvents::ScreenReaderEvents(const Environment& environment, const std::vector<std::string>& types)
    : output_(FreshOutputPath())
{
    std::vector<std::string> argv{kPython, "-I", kDriver, "listen"};
    argv.insert(argv.end(), types.begin(), types.end());
    listener_ = std::make_unique<Subprocess>(Subprocess::Options{argv, environment, output_, output_, {}});
    WaitFor("the AT-SPI listener to register", [&] {
        // A listener that has ended will never print the ready line, so this throws instead of
        // polling until the timeout.
        if (!listener_->running())
            throw std::runtime_error("atspi_driver.py listen ended before it was ready");
        for (const std::string& line : lines()) {
            if (line == kReady)
                return true;
        }
        return false;
    }, kReadyTimeout, 50ms);
}

ScreenReaderEvents::~ScreenReaderEvents()
{
    listener_->terminate();
}

// Reads the file anew from its start on each call. A file that cannot be opened gives no lines,
// and the last line may still lack its end, since getline also returns an unterminated one.
std::vector<std::string> ScreenReaderEvents::lines() const
{
    std::ifstream in(output_);
    std::vector<std::string> result;
    std::string line;
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

// Events keep the order of the file, so while the listener only appends, an index taken from one
// call names the same event in a later one. Tests use this to look only at events after a given
// step.
std::vector<AccessibleEvent> ScreenReaderEvents::received() const
{
    std::vector<AccessibleEvent> events;
    for (const std::string& line : lines()) {
        if (line.rfind(kEventPrefix, 0) != 0)
            continue;
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray::fromStdString(line.substr(std::char_traits<char>::length(kEventPrefix))));
        // A line cut short is being written; it is read whole next time.
        if (!document.isObject())
            break;
        const QJsonObject object = document.object();
        AccessibleEvent event;
        event.type = object["type"].toString().toStdString();
        event.role = object["role"].toString().toStdString();
        event.name = object["name"].toString().toStdString();
        event.detail1 = object["detail1"].toInt();
        event.application = object["application"].toString().toStdString();
        // Events without text leave the text, selection, caret and run at their defaults.
        if (object["text"].isString()) {
            event.text = object["text"].toString().toStdString();
            const QJsonArray selection = object["selection"].toArray();
            const QJsonArray run = object["run"].toArray();
            // The arrays are const, so an element that is missing reads as undefined and becomes
            // 0.
            event.selection = {selection[0].toInt(), selection[1].toInt()};
            event.caret = object["caret"].toInt();
            event.run = {run[0].toInt(), run[1].toInt()};
        }
        events.push_back(std::move(event));
    }
    return events;
}

}  // namespace e2e
