#pragma once

// Keys typed through the X server (XTest), for tests that run on the xcb platform: the focused
// Qt window gets them as from a real keyboard, so they pass through the platform input context
// (e.g. the compose one) the way a clerk's typing does, which QTest's key functions bypass.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace fixture {

class XServerKeyboard {
public:
    // Opens a connection of its own to $DISPLAY. Needs a QGuiApplication on the xcb platform.
    // While it lives, QGuiApplication::allWindows() also holds a hidden window of its own.
    XServerKeyboard();
    // Gives back the keycodes it lent to keysyms the keymap lacked, and waits until Qt has
    // read the keymap again.
    ~XServerKeyboard();
    XServerKeyboard(const XServerKeyboard&) = delete;
    XServerKeyboard& operator=(const XServerKeyboard&) = delete;

    // False when there is no X server, no XTest or not the xcb platform; error() says which.
    bool isReady() const;
    QString error() const;

    // Presses and releases each key in turn, then waits until Qt has handled them all. A key is
    // a keysym name ("Multi_key", "w", "W", "Return", "space"), one character ("中"), or a chord
    // of those joined by '+' ("Control_L+a"), pressed in order and released in reverse. Shift is
    // added for keysyms on the shifted level; keysyms the keymap lacks are put on a spare keycode
    // first. The keys go to the window that has the X input focus, which must be one of this
    // program's. False, with error(), when a name is unknown, a keysym cannot be placed, or Qt
    // did not answer in time.
    bool type(const QStringList& keys);

    // Waits until Qt's main thread has handled every event the X server sent it so far (a key
    // map change included) and delivered what followed from them.
    bool syncWithQt(int timeoutMs = 5000);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// One line of a compose table: the keysym names typed, and the text they make.
struct ComposeSequence {
    QStringList keys;
    QString text;
};

// Writes a compose table of just these sequences to a file in the folder and points
// XCOMPOSEFILE at it; returns the file's path, or an empty string if it could not be written.
// Qt's compose input context reads XCOMPOSEFILE once, at the first key it filters in the
// process, so call this before any key goes through it; a later table is not seen.
QString installComposeFile(const QString& folder, const QList<ComposeSequence>& sequences);

} // namespace fixture
