// SPDX-License-Identifier: MIT
#include "WestonSession.h"

#include "Screenshot.h"
#include "Wait.h"

#include <QColor>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

namespace e2e {

namespace {

using namespace std::chrono_literals;

// weston counts as started once its socket file exists, and this is how long the constructor waits
// for that.
constexpr auto kStartTimeout = 20s;
constexpr auto kShotTimeout = 20s;
constexpr const char* kSocketName = "wayland-zorvi1";
// DrawingAreaOnScreen accepts a black band only when it measures exactly this many pixels both
// ways.
constexpr int kAreaSide = 500;
// A row or column of the drawing area is black but for a few marks; a line
// of text or a frame is never black for this long.
constexpr int kLeastBlackInALine = 400;

// The desktop shell with no panel, no lock screen and no animations, on a
// background of its own colour, and no on-screen keyboard.
constexpr const char* kConfig = R"([core]
shell=desktop-shell.so
idle-time=0

[shell]
background-color=0xff204060
panel-position=none
locking=false
animation=none
startup-animation=none

[input-method]
path=
)";

// weston-screenshooter writes its picture into the folder it runs in.
constexpr const char* kShooterScript = R"(cd "$1" && exec weston-screenshooter)";

SessionProcesses WestonFolder()
{
    // Both programs are looked up before any folder is made. This runs in the constructor's
    // initializer list, so a missing program ends the construction with nothing started.
    for (const char* program : {"weston", "weston-screenshooter"})
        if (!OnPath(program))
            throw WestonUnavailable(std::string(program) + " is not installed");
    return SessionProcesses::InShortTempFolder("weston");
}

bool IsBlack(QRgb pixel)
{
    // The top byte is masked off because an RGB32 image holds 0xFF there, so black reads as
    // 0xFF000000.
    return (pixel & 0xFFFFFF) == 0;
}

// The first and last index of the longest run of `true` in `lines`.
std::optional<std::pair<int, int>> LongestRun(const std::vector<bool>& lines)
{
    std::optional<std::pair<int, int>> best;
    int start = -1;
    // The loop goes one step past the end, where `on` is false, so that a run reaching the last
    // line is closed too. For {true, true, false, true, true, true} the run 0 to 1 is stored at i
    // = 2, and at i = 6 the run 3 to 5 replaces it, as 3 > 2. Of two equally long runs the first
    // stays; with no `true` at all the result is empty.
    for (int i = 0; i <= int(lines.size()); ++i) {
        const bool on = i < int(lines.size()) && lines[i];
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            if (!best || i - start > best->second - best->first + 1)
                best = std::pair(start, i - 1);
            start = -1;
        }
    }
    return best;
}

}  // namespace

WestonSession::WestonSession() : session_(WestonFolder())
{
    logPath_ = ArtifactDir() / "weston.log";
    const auto& folder = session_.folder();
    const auto runtime = folder / "runtime";
    std::filesystem::create_directories(runtime);
    // A runtime folder must be open to its owner alone, and create_directories leaves the mode to
    // the umask.
    chmod(runtime.c_str(), 0700);
    std::filesystem::create_directories(folder / "shots");
    const auto config = folder / "weston.ini";
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before weston reads it.
    std::ofstream(config) << kConfig;
    socket_ = runtime / kSocketName;

    Environment environment = CurrentEnvironment();
    environment.erase("DISPLAY");
    environment.erase("WAYLAND_DISPLAY");
    environment["XDG_RUNTIME_DIR"] = runtime.string();
    Subprocess& weston = session_.start(Subprocess::Options{
        {"weston", "--backend=headless-backend.so", "--use-pixman", "--debug",
         "--width=" + std::to_string(kScreenSize.width()), "--height=" + std::to_string(kScreenSize.height()),
         "--socket=" + std::string(kSocketName), "--config=" + config.string()},
        environment,
        logPath_,
        logPath_,
        {}});
    // A throw from here does not run ~WestonSession, but the members already built are destroyed,
    // session_ among them.
    if (!SessionProcesses::WaitWhileRunning(weston, [&] { return std::filesystem::exists(socket_); }, kStartTimeout))
        throw WestonUnavailable("weston did not start headless: " + log());
}

WestonSession::~WestonSession() = default;

Environment WestonSession::clientEnvironment() const
{
    Environment environment = CurrentEnvironment();
    // WAYLAND_SOCKET would win over WAYLAND_DISPLAY in libwayland, and inherited Qt scale or
    // platform settings would change what the client shows.
    for (const char* name : {"DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM", "QT_QPA_PLATFORMTHEME",
                             "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_WAYLAND_SHELL_INTEGRATION"})
        environment.erase(name);
    // An absolute path: the client's runtime folder may be another one.
    environment["WAYLAND_DISPLAY"] = socket_.string();
    environment["QT_QPA_PLATFORM"] = "wayland";
    return environment;
}

QImage WestonSession::grabScreen() const
{
    const auto shots = session_.folder() / "shots";
    Environment environment = clientEnvironment();
    // clientEnvironment() leaves the inherited runtime folder in place; the screenshooter gets the
    // one that holds the socket.
    environment["XDG_RUNTIME_DIR"] = socket_.parent_path().string();
    std::string output;
    // After the script, "sh" becomes $0 and the folder becomes $1, so the path needs no quoting of
    // its own.
    const int status =
        RunCommand({"/bin/sh", "-c", kShooterScript, "sh", shots.string()}, environment, kShotTimeout, &output);
    if (status != 0)
        throw std::runtime_error("weston-screenshooter failed (" + std::to_string(status) + "): " + output);
    QImage image;
    // Every entry is removed, even after a picture has been loaded, so that the next grab does not
    // pick up an old one.
    for (const auto& entry : std::filesystem::directory_iterator(shots)) {
        if (image.isNull())
            image.load(QString::fromStdString(entry.path().string()));
        std::filesystem::remove(entry.path());
    }
    if (image.isNull())
        throw std::runtime_error("weston-screenshooter left no picture: " + output);
    // WindowOnScreen and DrawingAreaOnScreen read the scan lines as QRgb values, which needs this
    // 32-bit format.
    return image.convertToFormat(QImage::Format_RGB32);
}

std::string WestonSession::log() const
{
    return ReadFile(logPath_);
}

std::optional<QRect> WindowOnScreen(const QImage& screen)
{
    // Starts as a null rectangle, which a union ignores. Each differing pixel widens it: (10, 20)
    // and (30, 40) alone give a rectangle at (10, 20) of 21 x 21.
    QRect bounds;
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if ((line[x] & 0xFFFFFF) != WestonSession::kBackground)
                bounds |= QRect(x, y, 1, 1);
    }
    if (bounds.isEmpty())
        return std::nullopt;
    return bounds;
}

std::optional<QRect> DrawingAreaOnScreen(const QImage& screen)
{
    // One pass over the picture counts the black pixels of each row and each column. A line passes
    // with at least 400 of them, so marks may cover up to 100 of the area's 500 pixels.
    std::vector<int> blackInRow(screen.height()), blackInColumn(screen.width());
    for (int y = 0; y < screen.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(screen.constScanLine(y));
        for (int x = 0; x < screen.width(); ++x)
            if (IsBlack(line[x])) {
                ++blackInRow[y];
                ++blackInColumn[x];
            }
    }
    std::vector<bool> rows(screen.height()), columns(screen.width());
    for (int y = 0; y < screen.height(); ++y)
        rows[y] = blackInRow[y] >= kLeastBlackInALine;
    for (int x = 0; x < screen.width(); ++x)
        columns[x] = blackInColumn[x] >= kLeastBlackInALine;
    const auto rowRun = LongestRun(rows);
    const auto columnRun = LongestRun(columns);
    if (!rowRun || !columnRun)
        return std::nullopt;
    // Both corners are inclusive, as LongestRun returns them: columns 8 to 507 make a width of
    // 500.
    const QRect area(QPoint(columnRun->first, rowRun->first), QPoint(columnRun->second, rowRun->second));
    // Other black on the screen can form a band as well, or make this one longer; any other size
    // counts as not found.
    if (area.size() != QSize(kAreaSide, kAreaSide))
        return std::nullopt;
    return area;
}

}  // namespace e2e
