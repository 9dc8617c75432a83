// SPDX-License-Identifier: MIT
#include "ScreenReader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>
#include <utility>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// Debian's Python, which has pyatspi; isolated from PYTHON* variables.
constexpr const char* kPython = "/usr/bin/python3";
constexpr const char* kDriver = ZORVI1_ATSPI_DRIVER;
// How long the driver waits for the application to show its controls, and
// how long one run of it may take in all.
constexpr auto kApplicationTimeout = 20s;
// Longer than kApplicationTimeout, so the driver's own wait of 20 s can run out and be reported
// before the whole run is cut off at 40 s.
constexpr auto kRunTimeout = 40s;
// The trailing space belongs to the prefix, so what follows it on the line is the bare JSON.
constexpr const char* kTreePrefix = "ATSPI-JSON ";
constexpr const char* kHitPrefix = "ATSPI-HIT ";

std::string Utf8(const QJsonValue& value)
{
    return value.toString().toStdString();
}

// Appends each object before its children, so an object's descendants are the entries right after
// it with a greater depth. A window holding a panel with a button in it, then a label, gives the
// depths 1, 2, 3, 2.
void Flatten(const QJsonArray& children, int depth, std::vector<Accessible>& objects)
{
    for (const QJsonValue& child : children) {
        const QJsonObject object = child.toObject();
        Accessible accessible;
        accessible.role = Utf8(object["role"]);
        accessible.name = Utf8(object["name"]);
        accessible.description = Utf8(object["description"]);
        for (const QJsonValue& state : object["states"].toArray())
            accessible.states.push_back(Utf8(state));
        // Left unset when the driver sends no string, which keeps an object without text apart
        // from a field whose text is empty.
        if (object["text"].isString())
            accessible.text = Utf8(object["text"]);
        if (object["caret"].isDouble())
            accessible.caret = object["caret"].toInt();
        for (const QJsonValue& action : object["actions"].toArray())
            accessible.actions.push_back(Utf8(action));
        // The order is x, y, width, height, as QRect takes them. A missing key reads as an empty
        // array, so the extents stay unset instead of becoming a rectangle at the origin.
        if (const QJsonArray box = object["extents"].toArray(); box.size() == 4)
            accessible.extents = QRect(box[0].toInt(), box[1].toInt(), box[2].toInt(), box[3].toInt());
        accessible.depth = depth;
        objects.push_back(std::move(accessible));
        // The children come from `object`, because `accessible` has been moved from by now.
        Flatten(object["children"].toArray(), depth + 1, objects);
    }
}

}  // namespace

std::optional<double> NumberIn(const std::string& text)
{
    double value = 0;
    // from_chars ignores the locale and skips no leading space. "1.5" is read to its end and gives
    // 1.5; "1,5" stops at the comma, so `end` falls short and there is no number. Empty text and
    // values out of double's range come back as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool Accessible::has(const std::string& state) const
{
    return std::find(states.begin(), states.end(), state) != states.end();
}

// The pointers lead into `objects`, so they hold only while this tree lives and its vector is
// unchanged. Keep the tree in a variable before using them, not as a temporary.
std::vector<const Accessible*> AccessibleTree::withRole(const std::string& role) const
{
    std::vector<const Accessible*> result;
    for (const Accessible& object : objects)
        if (object.role == role)
            result.push_back(&object);
    return result;
}

const Accessible* AccessibleTree::find(const std::string& role, const std::string& name) const
{
    const Accessible* found = nullptr;
    for (const Accessible* object : withRole(role)) {
        if (object->name != name)
            continue;
        // A second match makes the name ambiguous, so the caller gets nullptr instead of whichever
        // object came first.
        if (found)
            return nullptr;
        found = object;
    }
    return found;
}

// Returns a copy, so unlike find() it can be called on a temporary tree.
std::string AccessibleTree::textOf(const std::string& role, const std::string& name) const
{
    const Accessible* object = find(role, name);
    return object && object->text ? *object->text : std::string();
}

ScreenReader::ScreenReader(Environment environment, std::string application)
    : environment_(std::move(environment)), application_(std::move(application))
{
}

// Every request to the driver goes through here. `arguments` must not be empty: its first element
// is the driver's command, which the error message also names. The timeout option goes before that
// command, as a plain count of seconds, "20".
std::string ScreenReader::run(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{kPython, "-I", kDriver, "--timeout",
                                  std::to_string(kApplicationTimeout.count())};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    const int status = RunCommand(argv, environment_, kRunTimeout, &output);
    // A non-zero status is the one sign of failure seen here; press() and setText() rely on it
    // alone, as they ignore the output.
    if (status != 0)
        throw std::runtime_error("atspi_driver.py " + arguments.front() + " failed (" +
                                 std::to_string(status) + "): " + output);
    return output;
}

AccessibleTree ScreenReader::tree() const
{
    const std::string output = run({"dump", application_});
    // Python and GLib may warn on the same stream; the tree is one line.
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // rfind with position 0 can match only at the start of the line, so a warning that merely
        // contains the prefix is passed over.
        if (line.rfind(kTreePrefix, 0) != 0)
            continue;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(
            QByteArray::fromStdString(line.substr(std::char_traits<char>::length(kTreePrefix))),
            &error);
        // Text that fails to parse gives a null document, which is not an object either, so this
        // one check covers both cases.
        if (!document.isObject())
            throw std::runtime_error("atspi_driver.py gave no tree: " +
                                     error.errorString().toStdString());
        AccessibleTree tree;
        tree.application = Utf8(document.object()["application"]);
        // The application itself is kept only by name; its direct children are the first entries,
        // at depth 1.
        Flatten(document.object()["children"].toArray(), 1, tree.objects);
        return tree;
    }
    throw std::runtime_error("atspi_driver.py gave no tree: " + output);
}

void ScreenReader::press(const std::string& role, const std::string& name) const
{
    run({"do", application_, role, name});
}

std::pair<std::string, std::string> ScreenReader::hit(QPoint point) const
{
    const std::string output = run({"hit", application_, std::to_string(point.x()), std::to_string(point.y())});
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(kHitPrefix, 0) != 0)
            continue;
        // An answer without these keys, or one that does not parse, gives empty strings, because
        // Qt reads a missing key as an undefined value and that as an empty string.
        const QJsonObject found = QJsonDocument::fromJson(QByteArray::fromStdString(
                                                              line.substr(std::char_traits<char>::length(kHitPrefix))))
                                      .object();
        return {Utf8(found["role"]), Utf8(found["name"])};
    }
    // Reached when the driver succeeded but printed no line with the prefix, which differs from a
    // hit that found nothing.
    throw std::runtime_error("atspi_driver.py hit gave no answer: " + output);
}

void ScreenReader::setText(const std::string& role, const std::string& name,
                           const std::string& text) const
{
    run({"set", application_, role, name, text});
}

}  // namespace e2e
