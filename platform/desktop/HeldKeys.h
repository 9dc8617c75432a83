// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>

#include <cstdint>
#include <map>

class QCoreApplication;
class QKeyEvent;
class QWidget;

namespace platform {

// Makes the repeat flag of the key events that reach the application's
// windows tell the truth, and keeps a key held down since before a modal box
// opened out of that box.
//
// A held key repeats. Under X11 the server sends each repeat as a release
// and a press, and Qt 6.4.2 flags the pair as a repeat only when the press
// already waits behind the release, which on a busy machine it often does not
// (HeldKeyE2ETest fails without this: Return held on Start or Transform
// clicks again and again). So this object asks the server, through XKB's
// detectable auto-repeat, to send a held key's repeats as presses only, and
// flags a press of a key that is already down as the repeat it is; a button
// then clicks once however long Return is held. A press counts as a repeat
// only if it comes within the server's own repeat delay, or interval, of the
// key's press before it: a release that never reached the application (the
// focus gone to the root window as a box closed) leaves no key held for good.
// Where the server refuses that flag it asks the server, on the release of a
// key it saw pressed, whether the key is still down.
//
// A key pressed before a modal box opened does nothing in it, neither its
// repeats nor its release: Return held on Auto with a bad interval would
// otherwise click the error box's OK with its repeats and close the box
// unread (HeldKeyE2ETest.AKeyHeldAsTheErrorBoxOpensLeavesItOpen fails without
// it). Qt 6.4.2's QDialog clicks its default button on every Return press,
// repeat or not.
//
// The application object owns it; it installs itself as the application's
// event filter and removes itself, and the server's flag, when it goes.
class HeldKeys : public QObject {
public:
    explicit HeldKeys(QCoreApplication* application);
    ~HeldKeys() override;
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a key held down was pressed into.
    struct Held {
        // The modal box open at its press, compared only, never followed: it
        // may be gone.
        const QWidget* modal;
        // The server's time of its latest press, and whether that was a repeat.
        quint64 pressedAt;
        bool repeating;
    };

    // Delivers a copy of `event` flagged as a repeat in its place.
    bool deliverAsRepeat(QObject* window, QKeyEvent* event);
    bool pressed(QObject* window, QKeyEvent* press);
    bool released(QObject* window, QKeyEvent* release);

    QCoreApplication* application_;
    std::map<std::uint64_t, Held> held_;
    // Whether the X server sends a held key's repeats as presses only.
    bool repeatsArePresses_ = false;
    // The server's delay before a held key repeats and the time between its
    // repeats, in milliseconds; 0 where the server does not tell them.
    quint64 repeatDelay_ = 0;
    quint64 repeatInterval_ = 0;
    const QKeyEvent* redelivered_ = nullptr;
};

}  // namespace platform
