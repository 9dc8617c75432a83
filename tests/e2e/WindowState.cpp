// SPDX-License-Identifier: MIT
#include "WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace e2e {

namespace {

// Asks the window manager to change a window's maximised state, reads that state back, and locates
// the title bar button that toggles it. The request travels as a client message to the root
// window, and the answer is read from a property on the window itself, so a caller has to poll
// after asking. The button search climbs from the client to its frame, gathers small squares above
// the client area and picks one by its place from the right.
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceIsPager = 2;
// Title bar buttons are small squares; anything larger is a bar or the client.
constexpr int kLargestButtonSide = 40;

// An absent property, another type or a failed request all give an empty list. Xlib hands out
// format 32 items as longs, the size of an Atom, so the data can be copied as it stands.
std::vector<Atom> AtomList(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<Atom> atoms;
    if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &remaining, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const auto* values = reinterpret_cast<const Atom*>(data);
            atoms.assign(values, values + count);
        }
        XFree(data);
    }
    return atoms;
}

// Climbs parent by parent until the next one up is the root. A window that no manager has
// reparented comes back unchanged.
Window TopLevelAncestor(Display* display, Window window)
{
    const Window root = DefaultRootWindow(display);
    for (;;) {
        Window rootReturn = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
            throw std::runtime_error("window " + std::to_string(window) + " is gone");
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            return window;
        window = parent;
    }
}

// The viewable square windows below `window` that lie above `belowY` (root
// coordinates), with their centres.
void CollectButtons(Display* display, Window window, int belowY, std::vector<QPoint>& centres)
{
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return;
    for (unsigned int i = 0; i < count; ++i) {
        // An unviewable window has no viewable descendants, so its whole subtree can be skipped.
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        int x = 0;
        int y = 0;
        Window child = 0;
        // The attributes place a window relative to its parent, while belowY and the centres are
        // in root coordinates.
        XTranslateCoordinates(display, children[i], DefaultRootWindow(display), 0, 0, &x, &y, &child);
        // With belowY at 24, a 14 by 14 window at y 5 ends at 19 and counts, with its centre at y
        // 12.
        if (attributes.width == attributes.height && attributes.width <= kLargestButtonSide &&
            y + attributes.height <= belowY)
            centres.emplace_back(x + attributes.width / 2, y + attributes.height / 2);
        CollectButtons(display, children[i], belowY, centres);
    }
    if (children)
        XFree(children);
}

}  // namespace

void RequestMaximized(const XSession& session, XWindow window, bool maximized)
{
    Display* display = session.display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = maximized ? kNetWmStateAdd : kNetWmStateRemove;
    event.xclient.data.l[1] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = long(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = kSourceIsPager;
    // The manager selects for redirection on the root, so the event needs that target and these
    // masks to reach it.
    if (!XSendEvent(display, DefaultRootWindow(display), False,
                    SubstructureRedirectMask | SubstructureNotifyMask, &event))
        throw std::runtime_error("could not send _NET_WM_STATE");
    // Gets the request to the server, but does not wait for the manager to act on it.
    XSync(display, False);
}

bool IsMaximized(const XSession& session, XWindow window)
{
    Display* display = session.display();
    const std::vector<Atom> state =
        AtomList(display, window, XInternAtom(display, "_NET_WM_STATE", False));
    const auto has = [&](const char* name) {
        return std::find(state.begin(), state.end(), XInternAtom(display, name, False)) != state.end();
    };
    // A window maximised in one direction only, or with no state property, gives false.
    return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
}

std::optional<QPoint> MaximizeButton(const XSession& session, XWindow window)
{
    Display* display = session.display();
    std::vector<QPoint> centres;
    CollectButtons(display, TopLevelAncestor(display, window), session.clientRect(window).top(),
                   centres);
    if (centres.size() < 3)
        return std::nullopt;
    // The centres arrive in tree order. Once sorted left to right, four of them give index 2, the
    // neighbour of the rightmost.
    std::sort(centres.begin(), centres.end(),
              [](const QPoint& a, const QPoint& b) { return a.x() < b.x(); });
    return centres[centres.size() - 2];
}

}  // namespace e2e
