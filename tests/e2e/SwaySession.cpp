// SPDX-License-Identifier: MIT
#include "SwaySession.h"

#include "Screenshot.h"
#include "Wait.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 20s;
constexpr auto kCommandTimeout = 15s;
constexpr const char* kUnprivilegedUser = "nobody";

// Runs in the constructor's initializer list, so a missing program throws before sway is started.
// setpriv is demanded even when the process is not root and will not use it.
SessionProcesses SwayFolder()
{
    for (const char* program : {"sway", "swaymsg", "setpriv"})
        if (!OnPath(program))
            throw SwayUnavailable(std::string(program) + " is not installed");
    return SessionProcesses::InShortTempFolder("sway");
}

// A missing value or key reads as 0, so an absent rectangle comes out empty; findWindow relies on
// that.
QRect RectOf(const QJsonValue& value)
{
    const QJsonObject rect = value.toObject();
    return {rect.value("x").toInt(), rect.value("y").toInt(), rect.value("width").toInt(),
            rect.value("height").toInt()};
}

// Depth-first search that returns the first match. It must descend into floating_nodes too,
// because the config makes every window floating. A node without a visible key counts as visible.
// appId must not be empty: a node without app_id reads as an empty string and would match.
std::optional<QJsonObject> FindNode(const QJsonObject& node, const QString& appId)
{
    if (node.value("app_id").toString() == appId && node.value("visible").toBool(true))
        return node;
    for (const char* list : {"nodes", "floating_nodes"})
        for (const QJsonValue& child : node.value(list).toArray())
            if (auto found = FindNode(child.toObject(), appId))
                return found;
    return std::nullopt;
}

}  // namespace

SwaySession::SwaySession() : session_(SwayFolder())
{
    logPath_ = ArtifactDir() / "sway.log";
    const auto& folder = session_.folder();
    // When sway runs as another user, it has to pass through this folder to reach its config and
    // runtime folder.
    chmod(folder.c_str(), 0755);
    const auto runtime = folder / "runtime";
    clientRuntime_ = folder / "client-runtime";
    for (const auto& folder : {runtime, clientRuntime_}) {
        std::filesystem::create_directories(folder);
        chmod(folder.c_str(), 0700);
    }
    const auto config = folder / "config";
    // The temporary stream closes at the end of the statement, so the config is complete on disk
    // before sway reads it.
    std::ofstream(config) << "output HEADLESS-1 resolution " << kScreenSize.width() << "x"
                          << kScreenSize.height() << "\n"
                          << "for_window [app_id=\".*\"] floating enable\n";

    std::vector<std::string> argv{"sway", "--config", config.string()};
    if (geteuid() == 0) {
        const passwd* user = getpwnam(kUnprivilegedUser);
        if (!user)
            throw std::runtime_error(std::string("no user ") + kUnprivilegedUser + " to run sway as");
        if (chown(runtime.c_str(), user->pw_uid, user->pw_gid) != 0)
            throw std::runtime_error(std::string("chown: ") + std::strerror(errno));
        // setpriv changes the user and then executes sway in the same process, so the Subprocess
        // still holds sway's own pid. The kernel clears the parent-death signal when credentials
        // change; "keep" preserves it, so sway still dies with the test.
        argv.insert(argv.begin(), {"setpriv", "--reuid=" + std::to_string(user->pw_uid),
                                   "--regid=" + std::to_string(user->pw_gid), "--clear-groups",
                                   "--pdeathsig", "keep"});
    }
    // sway takes the first free name counting from wayland-1, which in a fresh runtime folder is
    // this one.
    socket_ = runtime / "wayland-1";

    Environment environment = CurrentEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "XAUTHORITY"})
        environment.erase(name);
    environment["HOME"] = runtime.string();
    environment["XDG_RUNTIME_DIR"] = runtime.string();
    environment["WLR_BACKENDS"] = "headless";
    environment["WLR_LIBINPUT_NO_DEVICES"] = "1";
    environment["WLR_RENDERER"] = "pixman";
    Subprocess& sway = session_.start(Subprocess::Options{argv, environment, logPath_, logPath_, {}});
    // Both sockets must exist: clients connect to the Wayland one, swaymsg to the IPC one.
    const bool listening = SessionProcesses::WaitWhileRunning(
        sway,
        [&] {
            for (const auto& entry : std::filesystem::directory_iterator(runtime))
                if (entry.path().filename().string().starts_with("sway-ipc."))
                    return std::filesystem::exists(socket_);
            return false;
        },
        kStartTimeout);
    if (!listening)
        throw std::runtime_error("sway did not start headless: " + log());
}

SwaySession::~SwaySession() = default;

Environment SwaySession::clientEnvironment() const
{
    Environment environment = CurrentEnvironment();
    for (const char* name : {"DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                             "QT_FONT_DPI", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME",
                             "DESKTOP_SESSION", "XDG_CURRENT_DESKTOP"})
        environment.erase(name);
    // An absolute path is used as it stands, not looked up under XDG_RUNTIME_DIR, so the client
    // can have a runtime folder of its own while sway's may belong to another user.
    environment["WAYLAND_DISPLAY"] = socket_.string();
    environment["XDG_RUNTIME_DIR"] = clientRuntime_.string();
    environment["QT_QPA_PLATFORM"] = "wayland";
    return environment;
}

// The IPC socket's full name is not known in advance, so each call finds it by its prefix beside
// the Wayland socket.
std::string SwaySession::swaymsg(const std::vector<std::string>& arguments) const
{
    std::string ipc;
    for (const auto& entry : std::filesystem::directory_iterator(socket_.parent_path()))
        if (entry.path().filename().string().starts_with("sway-ipc."))
            ipc = entry.path().string();
    std::vector<std::string> argv{"swaymsg", "--socket", ipc};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    const int status = RunCommand(argv, CurrentEnvironment(), kCommandTimeout, &output);
    if (status != 0)
        throw std::runtime_error("swaymsg failed (" + std::to_string(status) + "): " + output);
    return output;
}

std::optional<SwaySession::Window> SwaySession::findWindow(const std::string& appId) const
{
    const std::string tree = swaymsg({"--raw", "--type", "get_tree"});
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(tree));
    const auto node = FindNode(document.object(), QString::fromStdString(appId));
    if (!node)
        return std::nullopt;
    // rect holds the borders, deco_rect the title bar above them, and
    // window_rect the client area relative to rect.
    const QRect rect = RectOf(node->value("rect"));
    const QRect title = RectOf(node->value("deco_rect"));
    // With rect at (100, 80) and window_rect at (2, 0), the client area starts at (102, 80).
    const QRect client = RectOf(node->value("window_rect")).translated(rect.topLeft());
    if (client.isEmpty())
        return std::nullopt;
    // A 400 x 24 title at (100, 56) over a 400 x 300 rect at (100, 80) gives an outer rectangle of
    // 400 x 324 at (100, 56).
    return Window{client, title.isEmpty() ? rect : rect.united(title)};
}

void SwaySession::closeWindow(const std::string& appId) const
{
    // sway reads the criterion's value as a regular expression, so a dot in appId matches any
    // character.
    swaymsg({"[app_id=\"" + appId + "\"]", "kill"});
}

std::string SwaySession::log() const
{
    return ReadFile(logPath_);
}

}  // namespace e2e
