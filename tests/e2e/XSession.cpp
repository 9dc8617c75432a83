// SPDX-License-Identifier: MIT
#include "XSession.h"

#include "Screenshot.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace e2e {

namespace {

using namespace std::chrono_literals;

constexpr auto kServerStartTimeout = 20s;
// startOpenbox uses this limit twice, first for the check window and then for the probe windows,
// so it may wait for up to two such spans.
constexpr auto kManagerStartTimeout = 20s;
// How long a window manager that has started takes to manage a window, at most.
constexpr auto kProbeWindowTimeout = 500ms;
// Limits each xdotool run, and also the wait for the server's key map announcements in
// bindKeysyms.
constexpr auto kCommandTimeout = 15s;
constexpr auto kShutdownGrace = 3000ms;
constexpr int kTypingDelayMs = 12;

// Windows come and go while we look at them; a failed request is no reason
// to end the test process, which is what Xlib's default handler does.
int IgnoreXError(Display*, XErrorEvent*)
{
    // Xlib ignores the value returned here. Callers learn of a failure from the result of the call
    // itself, such as a zero status or a null image.
    return 0;
}

std::u32string Utf8ToCodePoints(const std::string& text)
{
    std::u32string result;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char lead = text[i];
        // The lead byte tells the length of the sequence, and the mask below keeps its payload
        // bits. For C3 A9 the length is 2, C3 & 1F gives 3, and (3 << 6) | 29 gives E9, the code
        // point of "é".
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        // The second condition keeps a sequence cut off at the end of the text from reading past
        // it.
        for (int k = 1; k < length && i + k < text.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        result.push_back(c);
        i += length;
    }
    return result;
}

// A minimal, fixed configuration, so that the user's or the system's openbox
// settings never change what the tests see.
constexpr const char* kOpenboxConfig = R"(<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <focus><focusNew>yes</focusNew><followMouse>no</followMouse></focus>
  <placement><policy>Smart</policy></placement>
  <theme><name>Clearlooks</name><titleLayout>NLIMC</titleLayout></theme>
  <desktops><number>1</number></desktops>
  <margins><top>0</top><bottom>0</bottom><left>0</left><right>0</right></margins>
  <mouse>
    <context name="Client">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
    </context>
    <context name="Titlebar">
      <mousebind button="Left" action="Press"><action name="Focus"/><action name="Raise"/></mousebind>
      <mousebind button="Left" action="Drag"><action name="Move"/></mousebind>
    </context>
    <context name="Maximize">
      <mousebind button="Left" action="Click"><action name="ToggleMaximize"/></mousebind>
    </context>
    <context name="Close">
      <mousebind button="Left" action="Click"><action name="Close"/></mousebind>
    </context>
  </mouse>
</openbox_config>
)";

std::optional<std::string> TextProperty(Display* display, Window window, Atom property, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so this reads up to 262144 bytes of the property.
    if (XGetWindowProperty(display, window, property, 0, 1 << 16, False, type, &actualType, &format,
                           &count, &remaining, &data) != Success)
        return std::nullopt;
    std::optional<std::string> result;
    // When the property has another type, the call still succeeds but hands over no items, so the
    // type has to be compared here. A property that is set but empty gives an empty string, not
    // nullopt.
    if (data && actualType == type && format == 8)
        result = std::string(reinterpret_cast<const char*>(data), count);
    if (data)
        XFree(data);
    return result;
}

std::optional<Window> WindowProperty(Display* display, Window window, Atom property)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &actualType, &format,
                           &count, &remaining, &data) != Success)
        return std::nullopt;
    std::optional<Window> result;
    // Xlib hands over 32-bit items as longs, the size of a Window, so the item can be read in
    // place. It is copied before the data is freed.
    if (data && actualType == XA_WINDOW && format == 32 && count == 1)
        result = *reinterpret_cast<const Window*>(data);
    if (data)
        XFree(data);
    return result;
}

// Whether `property` is set on `window`.
bool HasProperty(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The status is not needed: `type` starts as None and stays None when the property is not set
    // or the window is gone. AnyPropertyType lets a property of whatever type count.
    XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                       &remaining, &data);
    if (data)
        XFree(data);
    return type != None;
}

// Whether the window manager takes a window mapped now under its management
// within `timeout`; the window is gone again at the end.
bool ManagerTakesAWindow(Display* display, std::chrono::milliseconds timeout)
{
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XMapWindow(display, probe);
    XFlush(display);
    const Atom state = XInternAtom(display, "WM_STATE", False);
    // A window manager sets WM_STATE on each top-level window it manages, so its appearance on the
    // probe is the sign. Each call maps a fresh probe, because a window mapped too early may stay
    // unmanaged however long one waits.
    const bool taken = WaitUntil([&] { return HasProperty(display, probe, state); }, timeout);
    XDestroyWindow(display, probe);
    // Waits until the server has handled the destruction, so that the probe is off the screen
    // before anything else is looked at.
    XSync(display, False);
    return taken;
}

std::vector<Window> Children(Display* display, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;
    // A window that has gone makes the query fail, and the result is then empty. The children come
    // bottom-most first, an order that findWindows relies on.
    if (XQueryTree(display, window, &root, &parent, &children, &count) && children) {
        result.assign(children, children + count);
        XFree(children);
    }
    return result;
}

// The shift that brings a channel mask's lowest bit to bit 0, and the
// channel's width in bits.
struct Channel {
    int shift = 0;
    int bits = 0;
    explicit Channel(unsigned long mask)
    {
        // For the mask 0xFF0000 this loop ends with shift 16 and the next one with bits 8. A mask
        // of zero passes through both loops and leaves both at 0.
        while (mask && !(mask & 1)) {
            mask >>= 1;
            ++shift;
        }
        while (mask & 1) {
            mask >>= 1;
            ++bits;
        }
    }
    int value(unsigned long pixel) const
    {
        // Without a channel there is nothing to read, and the division below would be by zero.
        if (bits == 0)
            return 0;
        const unsigned long raw = (pixel >> shift) & ((1ul << bits) - 1);
        // Narrower channels are stretched to 0 to 255. With 5 bits, raw 31 gives 31 * 255 / 31 =
        // 255 and raw 16 gives 131.
        return bits == 8 ? int(raw) : int(raw * 255 / ((1ul << bits) - 1));
    }
};

}  // namespace

std::string Name(WindowManager manager)
{
    // There is no default case, so that a compiler can warn about a manager added to the enum but
    // not here. The names also serve as test name suffixes, which allow only letters, digits and
    // underscores.
    switch (manager) {
    case WindowManager::Openbox: return "openbox";
    case WindowManager::Metacity: return "metacity";
    case WindowManager::Xfwm4: return "xfwm4";
    case WindowManager::Bare: break;
    }
    return "bare";
}

XSession::XSession(WindowManager manager, QSize screenSize, const std::string& resources)
    : manager_(manager),
      screenSize_(screenSize),
      logDir_(ArtifactDir()),
      session_(SessionProcesses::InFolder(logDir_ / "session"))
{
    // The destructor does not run for an object whose constructor throws, so a failed start has to
    // be shut down here, in the same order as a normal end.
    try {
        startServer();
        // The resources go in before the manager starts, because Xlib clients read them when they
        // connect.
        if (!resources.empty())
            setResources(resources);
        if (manager_ == WindowManager::Openbox)
            startOpenbox();
        else if (manager_ == WindowManager::Metacity)
            startMetacity();
        else if (manager_ == WindowManager::Xfwm4)
            startXfwm4();
    } catch (...) {
        shutdown();
        throw;
    }
}

XSession::~XSession()
{
    shutdown();
}

void XSession::killServer()
{
    // Our own connection goes first: Xlib would end this process if it used a connection whose
    // server is dead. After this call, methods that need display_ can no longer be used, while
    // shutdown() skips the connection already closed.
    if (display_) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    if (server_) {
        ::kill(server_->pid(), SIGKILL);
        server_->wait(kShutdownGrace);
    }
}

void XSession::shutdown()
{
    if (managerProcess_ != nullptr) {
        // The constructor adopts the server before it starts the manager, so the manager is the
        // newer of the two. It ends while the server still runs.
        session_.endNewest();
        managerProcess_ = nullptr;
    }
    // Xlib ends the process when its server goes away under it.
    if (display_) {
        XCloseDisplay(display_);
        display_ = nullptr;
    }
    // session_ owns the server process; this pointer only refers to it and must not outlive the
    // end() below.
    server_ = nullptr;
    session_.end();
}

// Starts Xvfb and returns it once it has reported its display through a pipe. The server picks a
// free display number itself, so sessions running side by side do not have to agree on one.
// `displayName` is set only on success; on failure the function throws and the server object is
// destroyed with it.
std::unique_ptr<Subprocess> StartXvfb(const std::vector<std::string>& arguments, const std::filesystem::path& log,
                                      std::string& displayName)
{
    int fds[2];
    // O_CLOEXEC keeps both ends out of other programs started meanwhile; the write end is
    // therefore passed to Xvfb explicitly in the options below.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    const int readFd = fds[0];
    const int writeFd = fds[1];
    std::vector<std::string> argv{"Xvfb", "-displayfd", std::to_string(writeFd)};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::unique_ptr<Subprocess> server;
    try {
        server = std::make_unique<Subprocess>(Subprocess::Options{argv, CurrentEnvironment(), {}, log, {writeFd}});
    } catch (...) {
        close(readFd);
        close(writeFd);
        throw;
    }
    // With our copy closed, Xvfb holds the write end. If it dies early, read() returns 0 and the
    // loop ends at once instead of waiting out the timeout.
    close(writeFd);

    // The server writes its display number once it accepts connections.
    std::string number;
    // One deadline covers all the reads, so a server that writes in small pieces cannot stretch
    // the wait.
    const auto deadline = std::chrono::steady_clock::now() + kServerStartTimeout;
    bool done = false;
    while (!done) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{readFd, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, int(left.count())) <= 0)
            break;
        char buffer[32];
        const ssize_t n = read(readFd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        // The number may arrive in pieces and counts only once its newline is there: "12" followed
        // by "3\n" gives 123. Whatever follows the newline in the buffer is ignored.
        for (ssize_t i = 0; i < n; ++i) {
            if (buffer[i] == '\n')
                done = true;
            else if (!done)
                number += buffer[i];
        }
    }
    close(readFd);
    // Digits without a newline could be part of a longer number, so they are treated as a failed
    // start too.
    if (!done || number.empty())
        throw std::runtime_error("Xvfb did not start: " + ReadFile(log));
    displayName = ":" + number;
    return server;
}

void XSession::startServer()
{
    // session_ takes ownership and server_ keeps a pointer to the adopted process. With -noreset
    // the server keeps its state, such as the resources on the root window, when its last client
    // disconnects.
    server_ = &session_.adopt(StartXvfb(
        {"-screen", "0", std::to_string(screenSize_.width()) + "x" + std::to_string(screenSize_.height()) + "x24",
         "-nolisten", "tcp", "-noreset"},
        logDir_ / "xvfb.log", displayName_));

    // The handler holds for the whole process, not just for this display, and stays installed
    // after the session ends.
    XSetErrorHandler(IgnoreXError);
    display_ = XOpenDisplay(displayName_.c_str());
    if (!display_)
        throw std::runtime_error("cannot connect to Xvfb on " + displayName_);
}

void XSession::startOpenbox()
{
    const auto configDir = session_.folder() / "config";
    std::filesystem::create_directories(configDir / "openbox");
    const auto rc = configDir / "openbox" / "rc.xml";
    // The stream is a temporary, so the file is complete and closed before openbox is started with
    // it.
    std::ofstream(rc) << kOpenboxConfig;

    // All the folders openbox may read from or write to lie within the session's own folder, away
    // from the user's settings and caches.
    Environment environment = clientEnvironment({
        {"HOME", session_.folder().string()},
        {"XDG_CONFIG_HOME", configDir.string()},
        {"XDG_CACHE_HOME", (session_.folder() / "cache").string()},
        {"XDG_DATA_HOME", (session_.folder() / "data").string()},
    });
    const auto log = logDir_ / "openbox.log";
    managerProcess_ = &session_.start(Subprocess::Options{
        {"openbox", "--sm-disable", "--config-file", rc.string()}, environment, log, log, {}});

    // Waits for the manager to announce itself, but gives up as soon as its process ends, so that
    // a crash is reported without the full delay.
    if (!SessionProcesses::WaitWhileRunning(*managerProcess_, [&] { return windowManagerReady(); },
                                            kManagerStartTimeout))
        throw std::runtime_error("openbox did not start: " + ReadFile(log));
    // openbox 3.6.1 names its check window while it is still starting, and a
    // window mapped before it has finished is never managed: seen in a fresh
    // Debian 12 root, where openbox starts slower and WindowE2ETest's openbox
    // rows waited in vain for the window. A window it takes shows that it has.
    if (!WaitUntil([&] { return ManagerTakesAWindow(display_, kProbeWindowTimeout); }, kManagerStartTimeout))
        throw std::runtime_error("openbox took no window: " + ReadFile(log));
}

void XSession::startMetacity()
{
    // Its settings come from GSettings; the memory backend keeps them at
    // their defaults and away from any user's.
    Environment environment = clientEnvironment({
        {"HOME", session_.folder().string()},
        {"XDG_CONFIG_HOME", (session_.folder() / "config").string()},
        {"XDG_CACHE_HOME", (session_.folder() / "cache").string()},
        {"XDG_DATA_HOME", (session_.folder() / "data").string()},
        {"GSETTINGS_BACKEND", "memory"},
    });
    const auto log = logDir_ / "metacity.log";
    managerProcess_ = &session_.start(Subprocess::Options{
        {"metacity", "--sm-disable", "--no-composite"}, environment, log, log, {}});

    if (!SessionProcesses::WaitWhileRunning(*managerProcess_, [&] { return windowManagerReady(); },
                                            kManagerStartTimeout))
        throw std::runtime_error("metacity did not start: " + ReadFile(log));
}

void XSession::startXfwm4()
{
    // Its settings come from xfconfd, which a session bus of its own starts;
    // without one it runs with no theme and no title bar.
    Environment environment = clientEnvironment({
        {"HOME", session_.folder().string()},
        {"XDG_CONFIG_HOME", (session_.folder() / "config").string()},
        {"XDG_CACHE_HOME", (session_.folder() / "cache").string()},
        {"XDG_DATA_HOME", (session_.folder() / "data").string()},
    });
    // dbus-run-session sets this variable for the bus it starts; the inherited address would point
    // to the user's own bus.
    environment.erase("DBUS_SESSION_BUS_ADDRESS");
    const auto log = logDir_ / "xfwm4.log";
    // The process watched and ended here is dbus-run-session, with xfwm4 as its child. It ends
    // when xfwm4 does, so the wait below still notices a manager that fails to start.
    managerProcess_ = &session_.start(Subprocess::Options{
        {"dbus-run-session", "--", "xfwm4", "--compositor=off", "--sm-client-disable"}, environment, log, log,
        {}});

    if (!SessionProcesses::WaitWhileRunning(*managerProcess_, [&] { return windowManagerReady(); },
                                            kManagerStartTimeout))
        throw std::runtime_error("xfwm4 did not start: " + ReadFile(log));
}

bool XSession::windowManagerReady() const
{
    // A manager that has taken the screen names its check window on the root,
    // and the check window names itself.
    const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
    const auto child = WindowProperty(display_, DefaultRootWindow(display_), check);
    if (!child)
        return false;
    // The second look rules out a property left on the root by a manager that has ended: its check
    // window is gone, the read fails, and the manager is not taken as ready.
    const auto self = WindowProperty(display_, *child, check);
    return self && *self == *child;
}

Environment XSession::clientEnvironment(const Environment& extra) const
{
    Environment environment = CurrentEnvironment();
    // These inherited settings could send a client to another display or platform, or change its
    // scale, fonts and style, and with them the pixels the tests compare.
    for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XAUTHORITY", "QT_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_ENABLE_HIGHDPI_SCALING", "QT_FONT_DPI", "QT_STYLE_OVERRIDE",
                             "QT_QPA_PLATFORMTHEME", "DESKTOP_SESSION", "XDG_CURRENT_DESKTOP"})
        environment.erase(name);
    environment["DISPLAY"] = displayName_;
    // An inherited runtime folder is kept; only where there is none does the session provide its
    // own, closed to other users.
    if (!environment.count("XDG_RUNTIME_DIR")) {
        const auto runtime = session_.folder() / "runtime";
        std::filesystem::create_directories(runtime);
        chmod(runtime.c_str(), 0700);
        environment["XDG_RUNTIME_DIR"] = runtime.string();
    }
    // The extra values come last, so they win over both the inherited ones and those set above.
    for (const auto& [name, value] : extra)
        environment[name] = value;
    return environment;
}

std::string XSession::title(XWindow window) const
{
    const Atom netName = XInternAtom(display_, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display_, "UTF8_STRING", False);
    // The UTF-8 name comes first because WM_NAME as a STRING holds only Latin-1. A _NET_WM_NAME of
    // another type is passed over in favour of WM_NAME.
    if (auto name = TextProperty(display_, window, netName, utf8))
        return *name;
    if (auto name = TextProperty(display_, window, XA_WM_NAME, XA_STRING))
        return *name;
    // A window without a title and one with an empty title look the same to callers, so
    // findWindows("") matches both.
    return {};
}

std::optional<std::pair<std::string, std::string>> XSession::windowClass(XWindow window) const
{
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint))
        return std::nullopt;
    // Either part of the hint may be null, which becomes an empty string. The pair holds copies,
    // so Xlib's strings can be freed below.
    std::pair<std::string, std::string> result{hint.res_name ? hint.res_name : "",
                                               hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return result;
}

std::vector<XWindow> XSession::findWindows(const std::string& wanted) const
{
    std::vector<XWindow> found;
    // Depth first, children in stacking order, as they were when listed.
    std::vector<Window> pending{DefaultRootWindow(display_)};
    while (!pending.empty()) {
        const Window window = pending.back();
        pending.pop_back();
        XWindowAttributes attributes;
        // An unviewable window is dropped with everything below it, since no descendant of an
        // unmapped window can be viewable. A window that has vanished since it was listed fails
        // the first test and is skipped as well.
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable)
            continue;
        if (window != DefaultRootWindow(display_) && title(window) == wanted)
            found.push_back(window);
        const auto children = Children(display_, window);
        // The children are pushed in reverse because the last one pushed is visited first: for A,
        // B, C the stack ends with A on top, so A and its subtree come before B.
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
    return found;
}

std::optional<XWindow> XSession::findWindow(const std::string& wanted) const
{
    const auto found = findWindows(wanted);
    if (found.empty())
        return std::nullopt;
    // Of several windows with the same title this is the first in findWindows' order, so among
    // siblings it is the lowest in the stack.
    return found.front();
}

XWindow XSession::waitForWindow(const std::string& wanted, std::chrono::milliseconds timeout) const
{
    std::optional<XWindow> found;
    // The condition stores what it finds, so the window returned is the very one that ended the
    // wait, with no second search that might come out differently.
    WaitFor("a viewable window titled \"" + wanted + "\" on " + displayName_,
            [&] { return bool(found = findWindow(wanted)); }, timeout);
    return *found;
}

QRect XSession::clientRect(XWindow window) const
{
    XWindowAttributes attributes;
    Window child = 0;
    int x = 0;
    int y = 0;
    // attributes.x and y are relative to the parent, which is the frame when a manager has
    // reparented the window. Translating the window's own (0, 0) gives its place on the screen
    // instead.
    if (!XGetWindowAttributes(display_, window, &attributes) ||
        !XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        throw std::runtime_error("window " + std::to_string(window) + " is gone");
    return {x, y, attributes.width, attributes.height};
}

QRect XSession::frameRect(XWindow window) const
{
    const Window root = DefaultRootWindow(display_);
    Window top = window;
    // Climbs from the window to its ancestor directly below the root, which is the manager's
    // frame, or the window itself when nothing has reparented it. The root has parent 0, which
    // ends the loop if it is passed in.
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display_, top, &rootReturn, &parent, &children, &count))
            throw std::runtime_error("window " + std::to_string(window) + " is gone");
        // Only the parent is wanted, but the query allocates the list of children on each pass.
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, top, &attributes))
        throw std::runtime_error("window " + std::to_string(window) + " is gone");
    // x and y are the border's outer corner; width and height exclude it.
    return {attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
            attributes.height + 2 * attributes.border_width};
}

std::optional<QMargins> XSession::frameExtents(XWindow window) const
{
    const Atom extents = XInternAtom(display_, "_NET_FRAME_EXTENTS", False);
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, extents, 0, 4, False, XA_CARDINAL, &actualType, &format,
                           &count, &remaining, &data) != Success)
        return std::nullopt;
    std::optional<QMargins> result;
    if (data && actualType == XA_CARDINAL && format == 32 && count == 4) {
        // Left, right, top, bottom, each a long as Xlib hands 32-bit items over.
        const auto* values = reinterpret_cast<const long*>(data);
        // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3. The property 1, 1,
        // 20, 5 becomes left 1, top 20, right 1, bottom 5.
        result = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
    }
    if (data)
        XFree(data);
    return result;
}

bool XSession::supportsDeleteWindow(XWindow window) const
{
    const Atom deleteWindow = XInternAtom(display_, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    bool found = false;
    if (XGetWMProtocols(display_, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i)
            found = found || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    return found;
}

std::optional<XWindow> XSession::transientFor(XWindow window) const
{
    Window owner = 0;
    // The hint can be present and yet name no window; that counts as having no owner.
    if (XGetTransientForHint(display_, window, &owner) && owner)
        return owner;
    return std::nullopt;
}

QImage XSession::grab(const QRect& rect) const
{
    const QRect screen(QPoint(0, 0), screenSize_);
    // XGetImage refuses an area that reaches beyond the screen. Checking first gives a clear
    // message instead of a null image.
    if (rect.isEmpty() || !screen.contains(rect))
        throw std::runtime_error("grab outside the screen");
    // Reading from the root window takes in the windows shown on it, so the picture holds what is
    // visible there, including anything that covers the window under test.
    XImage* image = XGetImage(display_, DefaultRootWindow(display_), rect.x(), rect.y(),
                              unsigned(rect.width()), unsigned(rect.height()), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("XGetImage failed");
    // The masks come from the image itself, so the conversion does not assume an order or width of
    // the colour channels.
    const Channel red(image->red_mask);
    const Channel green(image->green_mask);
    const Channel blue(image->blue_mask);
    QImage result(rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < rect.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < rect.width(); ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            line[x] = qRgb(red.value(pixel), green.value(pixel), blue.value(pixel));
        }
    }
    XDestroyImage(image);
    return result;
}

QImage XSession::grabScreen() const
{
    return grab(QRect(QPoint(0, 0), screenSize_));
}

void XSession::setResources(const std::string& resources) const
{
    // Replaces whatever resources were set before. Programs already connected keep what they read
    // when they connected.
    XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(resources.data()),
                    int(resources.size()));
    XSync(display_, False);
}

void XSession::xdotool(const std::vector<std::string>& arguments) const
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    // xdotool is a separate client, so it needs an environment whose DISPLAY names this session's
    // server. Its output is kept for the error message.
    const int status = RunCommand(argv, clientEnvironment(), kCommandTimeout, &output);
    if (status != 0)
        throw std::runtime_error("xdotool failed (" + std::to_string(status) + "): " + output);
}

// xdotool's --sync waits for the pointer to move, which never happens when it
// is already there.
std::vector<std::string> XSession::moveArguments(QPoint position) const
{
    std::vector<std::string> arguments{"mousemove"};
    // For a pointer already at (100, 100) the arguments are just mousemove 100 100; from anywhere
    // else --sync is added, and xdotool goes on only once the pointer has moved.
    if (pointerPosition() != position)
        arguments.push_back("--sync");
    arguments.push_back(std::to_string(position.x()));
    arguments.push_back(std::to_string(position.y()));
    return arguments;
}

QPoint XSession::pointerPosition() const
{
    XWindow root = 0;
    XWindow child = 0;
    int rootX = 0;
    int rootY = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rootX, &rootY, &windowX, &windowY,
                  &mask);
    return {rootX, rootY};
}

void XSession::moveMouse(QPoint position) const
{
    xdotool(moveArguments(position));
}

void XSession::click(QPoint position, int button) const
{
    // Move and click go to a single xdotool run, which carries them out in order, so the button is
    // pressed after the pointer has arrived.
    std::vector<std::string> arguments = moveArguments(position);
    arguments.push_back("click");
    arguments.push_back(std::to_string(button));
    xdotool(arguments);
}

// Gives each non-ASCII character of `text` that the keyboard map lacks a key code of its own, and
// returns once the server has announced all the changes. The codes stay bound afterwards, so later
// texts with the same characters need no change.
void XSession::bindKeysyms(const std::string& text) const
{
    std::vector<KeySym> missing;
    for (char32_t c : Utf8ToCodePoints(text)) {
        if (c < 0x80)
            continue;
        // X keysyms for Unicode characters are the code point plus 0x01000000, so the euro sign,
        // U+20AC, becomes 0x010020AC.
        const KeySym keysym = 0x01000000 + c;
        // A character that occurs twice is listed once, or it would use up two key codes.
        if (!XKeysymToKeycode(display_, keysym) &&
            std::find(missing.begin(), missing.end(), keysym) == missing.end())
            missing.push_back(keysym);
    }
    if (missing.empty())
        return;

    int minCode = 0;
    int maxCode = 0;
    XDisplayKeycodes(display_, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(display_, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    std::vector<KeyCode> free;
    for (int code = maxCode; code >= minCode && free.size() < missing.size(); --code) {
        // The map is one flat array with perCode entries for each key code. With minCode 8 and
        // perCode 7, the entries of code 10 start at 14.
        const KeySym* syms = map + (code - minCode) * perCode;
        // A code is free only if none of its levels carries a symbol; taking any other would
        // change a key in use.
        if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; }))
            free.push_back(KeyCode(code));
    }
    XFree(map);
    // Checked before the first change, so a failure leaves the server's map as it was.
    if (free.size() < missing.size())
        throw std::runtime_error("no free key codes for the text to type");
    std::vector<KeyCode> unannounced;
    for (std::size_t i = 0; i < missing.size(); ++i) {
        // The same symbol goes on the plain and the shifted level, so that the character comes out
        // the same with or without Shift.
        KeySym both[2] = {missing[i], missing[i]};
        XChangeKeyboardMapping(display_, free[i], 2, both, 1);
        unannounced.push_back(free[i]);
    }
    // The server announces each change to every client as it makes it, so
    // once we have heard of them all, the program hears of them before any
    // key we type next, and fetches the new map before handling that key.
    WaitFor("the server to announce the new key codes", [&] {
        // The round trip sends our requests and brings the events that precede the reply into
        // Xlib's queue, where the loop below picks them up without blocking.
        XSync(display_, False);
        XEvent event;
        while (XCheckTypedEvent(display_, MappingNotify, &event)) {
            const XMappingEvent& change = event.xmapping;
            // The same event type also reports changes to modifiers and pointer buttons, which say
            // nothing about key codes.
            if (change.request != MappingKeyboard)
                continue;
            // One event covers a range of codes: first_keycode 250 with count 2 strikes out 250
            // and 251.
            std::erase_if(unannounced, [&](KeyCode code) {
                return code >= change.first_keycode && code < change.first_keycode + change.count;
            });
            // Xlib caches the map on our side. Without the refresh, the next call's
            // XKeysymToKeycode would miss the new symbols and bind them to further codes.
            XRefreshKeyboardMapping(&event.xmapping);
        }
        return unannounced.empty();
    }, kCommandTimeout);
}

void XSession::typeText(const std::string& text) const
{
    // The binding comes first, so that the map is settled and announced before the first key is
    // sent.
    bindKeysyms(text);
    // The "--" ends the options, so a text that starts with a dash is typed and not read as one.
    xdotool({"type", "--delay", std::to_string(kTypingDelayMs), "--", text});
}

void XSession::pressKeys(const std::vector<std::string>& keys) const
{
    std::vector<std::string> arguments{"key", "--delay", std::to_string(kTypingDelayMs), "--"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
}

void XSession::activate(XWindow window) const
{
    // windowactivate asks the window manager to activate the window and so needs one that runs; on
    // a bare server windowfocus sets the input focus directly.
    xdotool({manager_ == WindowManager::Bare ? "windowfocus" : "windowactivate", "--sync",
             std::to_string(window)});
}

void XSession::sendDeleteWindow(XWindow window) const
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // For a WM_PROTOCOLS message the first long names the protocol and the second holds a
    // timestamp. This is the message a manager sends when the user closes a window, so it works on
    // a bare server too.
    event.xclient.data.l[0] = long(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client has selected.
    if (!XSendEvent(display_, window, False, NoEventMask, &event))
        throw std::runtime_error("could not send WM_DELETE_WINDOW");
    // Returns only after the server has processed the request; the program may still be reacting
    // to it.
    XSync(display_, False);
}

}  // namespace e2e
