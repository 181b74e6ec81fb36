#include "support/XServerKeyboard.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QTest>
#include <QWindow>

// Xlib's macros (None, KeyPress, Bool...) clash with Qt's names: it comes after every Qt header.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace fixture {

namespace {

int s_xErrors = 0;
int countXError(Display*, XErrorEvent*)
{
    ++s_xErrors;
    return 0;
}

// Xlib's default error handler ends the process; a refused request should fail the test instead.
class XErrorTrap {
public:
    explicit XErrorTrap(Display* dpy) : m_dpy(dpy)
    {
        XSync(m_dpy, False);
        s_xErrors = 0;
        m_previous = XSetErrorHandler(countXError);
    }
    // True when a request made since the trap was set failed.
    bool failed()
    {
        XSync(m_dpy, False);
        return s_xErrors > 0;
    }
    ~XErrorTrap()
    {
        XSync(m_dpy, False);
        XSetErrorHandler(m_previous);
    }

private:
    Display* m_dpy;
    XErrorHandler m_previous = nullptr;
};

KeySym keysymFromName(const QString& name)
{
    const QList<uint> ucs = name.toUcs4();
    // Xlib names no keysym by the character itself beyond ASCII; these map directly.
    if (ucs.size() == 1 && ucs[0] > 0x7f)
        return ucs[0] < 0x100 ? KeySym(ucs[0]) : KeySym(0x01000000 | ucs[0]);
    return XStringToKeysym(name.toLatin1().constData());
}

struct Key {
    KeyCode code = 0;
    bool shifted = false;
};

} // namespace

struct XServerKeyboard::Private {
    Display* dpy = nullptr;
    QString error;
    // A window of Qt's own that answers pings: its answer proves Qt has handled what came before.
    std::unique_ptr<QWindow> pingWindow;
    Atom wmProtocols = 0;
    Atom netWmPing = 0;
    long pings = 0;
    QHash<KeySym, KeyCode> lent;

    bool fail(const QString& why)
    {
        error = why;
        return false;
    }

    bool resolve(const QString& name, Key* key);
    KeyCode lend(KeySym sym);
    bool focusIsOurs();
    void giveBack();
};

XServerKeyboard::XServerKeyboard() : d(new Private)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        d->error = QStringLiteral("not on the xcb platform (QT_QPA_PLATFORM=%1)")
                       .arg(QGuiApplication::platformName());
        return;
    }
    d->dpy = XOpenDisplay(nullptr);
    if (!d->dpy) {
        d->error = QStringLiteral("cannot open the X display \"%1\"")
                       .arg(QString::fromLocal8Bit(qgetenv("DISPLAY")));
        return;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d->dpy, &event, &error, &major, &minor)) {
        d->error = QStringLiteral("the X server has no XTest extension");
        XCloseDisplay(d->dpy);
        d->dpy = nullptr;
        return;
    }
    d->wmProtocols = XInternAtom(d->dpy, "WM_PROTOCOLS", False);
    d->netWmPing = XInternAtom(d->dpy, "_NET_WM_PING", False);
    // Qt sends its answer to the root window for structure-notify listeners.
    XSelectInput(d->dpy, DefaultRootWindow(d->dpy), StructureNotifyMask);
    d->pingWindow = std::make_unique<QWindow>();
    d->pingWindow->create();
    XSync(d->dpy, False);
}

XServerKeyboard::~XServerKeyboard()
{
    if (!d->dpy)
        return;
    if (!d->lent.isEmpty()) {
        d->giveBack();
        // So that whatever the test does next meets Qt with the usual keymap again.
        syncWithQt();
    }
    XCloseDisplay(d->dpy);
}

bool XServerKeyboard::isReady() const
{
    return d->dpy != nullptr;
}

QString XServerKeyboard::error() const
{
    return d->error;
}

bool XServerKeyboard::Private::resolve(const QString& name, Key* key)
{
    const KeySym sym = keysymFromName(name);
    if (sym == NoSymbol)
        return fail(QStringLiteral("no keysym is named \"%1\"").arg(name));
    if (const auto it = lent.constFind(sym); it != lent.constEnd()) {
        *key = {it.value(), false};
        return true;
    }
    if (const KeyCode code = XKeysymToKeycode(dpy, sym)) {
        if (XkbKeycodeToKeysym(dpy, code, 0, 0) == sym) {
            *key = {code, false};
            return true;
        }
        if (XkbKeycodeToKeysym(dpy, code, 0, 1) == sym) {
            *key = {code, true};
            return true;
        }
    }
    // Elsewhere in the keymap (another group or level) it would need modifiers we do not know:
    // a key of its own is simpler.
    const KeyCode code = lend(sym);
    if (!code)
        return fail(QStringLiteral("no spare keycode for \"%1\"").arg(name));
    *key = {code, false};
    return true;
}

KeyCode XServerKeyboard::Private::lend(KeySym sym)
{
    int minCode = 0, maxCode = 0;
    XDisplayKeycodes(dpy, &minCode, &maxCode);
    int perCode = 0;
    KeySym* map = XGetKeyboardMapping(dpy, KeyCode(minCode), maxCode - minCode + 1, &perCode);
    if (!map)
        return 0;
    KeyCode spare = 0;
    // From the top: the low codes are the ones real keyboards have.
    for (int code = maxCode; code >= minCode && !spare; --code) {
        const KeySym* syms = map + (code - minCode) * perCode;
        bool empty = true;
        for (int i = 0; i < perCode && empty; ++i)
            empty = syms[i] == NoSymbol;
        if (empty)
            spare = KeyCode(code);
    }
    XFree(map);
    if (!spare)
        return 0;
    XErrorTrap trap(dpy);
    KeySym one = sym;
    XChangeKeyboardMapping(dpy, spare, 1, &one, 1);
    if (trap.failed())
        return 0;
    lent.insert(sym, spare);
    return spare;
}

bool XServerKeyboard::Private::focusIsOurs()
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(dpy, &focus, &revert);
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow* w : windows) {
        // winId() would create a native window for one that has none yet.
        if (w->handle() && w->winId() == focus)
            return true;
    }
    return false;
}

void XServerKeyboard::Private::giveBack()
{
    if (lent.isEmpty())
        return;
    XErrorTrap trap(dpy);
    KeySym none = NoSymbol;
    for (const KeyCode code : std::as_const(lent))
        XChangeKeyboardMapping(dpy, code, 1, &none, 1);
    lent.clear();
}

bool XServerKeyboard::type(const QStringList& keys)
{
    if (!d->dpy)
        return d->fail(d->error.isEmpty() ? QStringLiteral("not ready") : d->error);

    QList<QList<Key>> chords;
    const qsizetype lentBefore = d->lent.size();
    for (const QString& chord : keys) {
        QList<Key> parts;
        const QStringList names = chord.split(QLatin1Char('+'));
        for (const QString& name : names) {
            Key key;
            if (name.isEmpty())
                return d->fail(QStringLiteral("an empty key name in \"%1\"").arg(chord));
            if (!d->resolve(name, &key))
                return false;
            parts.append(key);
        }
        chords.append(parts);
    }
    // Events reach Qt in order, so it should read the changed keymap before these keys anyway;
    // waiting makes that not depend on how Qt orders its handling.
    if (d->lent.size() != lentBefore && !syncWithQt())
        return false;
    if (!d->focusIsOurs())
        return d->fail(QStringLiteral("the X input focus is not on a window of this program; "
                                      "is its window active?"));

    const KeyCode shift = XKeysymToKeycode(d->dpy, XK_Shift_L);
    for (const QList<Key>& parts : std::as_const(chords)) {
        for (const Key& key : parts) {
            if (key.shifted)
                XTestFakeKeyEvent(d->dpy, shift, True, CurrentTime);
            XTestFakeKeyEvent(d->dpy, key.code, True, CurrentTime);
        }
        for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
            XTestFakeKeyEvent(d->dpy, it->code, False, CurrentTime);
            if (it->shifted)
                XTestFakeKeyEvent(d->dpy, shift, False, CurrentTime);
        }
    }
    XSync(d->dpy, False);
    return syncWithQt();
}

bool XServerKeyboard::syncWithQt(int timeoutMs)
{
    if (!d->dpy)
        return d->fail(d->error.isEmpty() ? QStringLiteral("not ready") : d->error);

    const Window target = Window(d->pingWindow->winId());
    const long id = ++d->pings;
    XEvent ping = {};
    ping.xclient.type = ClientMessage;
    ping.xclient.window = target;
    ping.xclient.message_type = d->wmProtocols;
    ping.xclient.format = 32;
    ping.xclient.data.l[0] = long(d->netWmPing);
    ping.xclient.data.l[1] = id;
    ping.xclient.data.l[2] = long(target);
    // An empty mask delivers it to the window's creator, which is Qt.
    XSendEvent(d->dpy, target, False, NoEventMask, &ping);
    XFlush(d->dpy);

    QDeadlineTimer deadline(timeoutMs);
    bool answered = false;
    while (!answered) {
        while (XPending(d->dpy) > 0) {
            XEvent e;
            XNextEvent(d->dpy, &e);
            if (e.type == ClientMessage && e.xclient.message_type == d->wmProtocols
                && Atom(e.xclient.data.l[0]) == d->netWmPing && e.xclient.data.l[1] == id)
                answered = true;
        }
        if (answered)
            break;
        if (deadline.hasExpired())
            return d->fail(QStringLiteral("Qt did not handle the X server's events within %1 ms")
                               .arg(timeoutMs));
        QTest::qWait(1);
    }
    // Qt answered while handling the X events; the Qt events they made may still be queued.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return true;
}

QString installComposeFile(const QString& folder, const QList<ComposeSequence>& sequences)
{
    QByteArray table;
    for (const ComposeSequence& s : sequences) {
        for (const QString& key : s.keys)
            table += '<' + key.toUtf8() + "> ";
        QString text = s.text;
        text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
        text.replace(QLatin1Char('"'), QLatin1String("\\\""));
        table += ": \"" + text.toUtf8() + "\"\n";
    }
    const QString path = QDir(folder).filePath(QStringLiteral("XCompose"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(table) != table.size())
        return QString();
    file.close();
    qputenv("XCOMPOSEFILE", QFile::encodeName(path));
    return path;
}

} // namespace fixture
