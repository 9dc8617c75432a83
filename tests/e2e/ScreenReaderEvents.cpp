// SPDX-License-Identifier: MIT
#include "ScreenReaderEvents.h"

#include "Screenshot.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <stdexcept>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// Runs a Python driver as a background process and reads its output file as a list of events. The
// constructor returns only once the ready line is in that file. After that, each call to
// received() rereads the whole file through lines() and keeps nothing between calls, so an index
// into one result still means the same event in a later, longer one.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDriver = ZORVI1_ATSPI_DRIVER;
constexpr const char* kReady = "ATSPI-READY";
constexpr const char* kEventPrefix = "ATSPI-EVENT ";
constexpr auto kReadyTimeout = 20s;

std::filesystem::path FreshOutputPath()
{
    // The pid keeps test processes apart and the counter keeps listeners within one process apart:
    // ...-4711-0.log, then ...-4711-1.log.
    static std::atomic<int> count{0};
    return ArtifactDir() / ("atspi-events-" + std::to_string(getpid()) + "-" + std::to_string(count++) + ".log");
}

}  // namespace

ScreenReaderEvents::ScreenReaderEvents(const Environment& environment, const std::vector<std::string>& types)
    : output_(FreshOutputPath())
{
    std::vector<std::string> argv{kPython, "-I", kDriver, "listen"};
    argv.insert(argv.end(), types.begin(), types.end());
    listener_ = std::make_unique<Subprocess>(Subprocess::Options{argv, environment, output_, output_, {}});
    WaitFor("the AT-SPI listener to register", [&] {
        // A driver that dies early ends the wait here, not after the full 20 s.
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

std::vector<std::string> ScreenReaderEvents::lines() const
{
    std::ifstream in(output_);
    std::vector<std::string> result;
    std::string line;
    // A last line without its newline is returned too, so received() has to cope with a
    // half-written event.
    while (std::getline(in, line))
        result.push_back(line);
    return result;
}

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
        // A missing key gives an empty string or 0, not an error.
        events.push_back({object["type"].toString().toStdString(), object["role"].toString().toStdString(),
                          object["name"].toString().toStdString(), object["detail1"].toInt(),
                          object["application"].toString().toStdString()});
    }
    return events;
}

}  // namespace e2e
