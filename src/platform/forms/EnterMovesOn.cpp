#include "platform/forms/EnterMovesOn.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace platform::forms {

namespace {

bool g_inKeyPress = false;
Qt::KeyboardModifiers g_keyModifiers;

// The queue of deferred Tabs. A posted event makes the event loop deliver them; an application
// event filter delivers them earlier when further input arrives first, so a Tab is always
// handled before the keystroke or click that follows the Enter that queued it, however the
// platform orders posted events against input.
class DeferredKeys : public QObject {
public:
    static DeferredKeys& instance()
    {
        static DeferredKeys* keys = [] {
            auto* created = new DeferredKeys;
            QCoreApplication::instance()->installEventFilter(created);
            return created;
        }();
        return *keys;
    }

    void queue(QWidget* successor, Qt::KeyboardModifiers modifiers)
    {
        m_pending.push_back({ successor, modifiers });
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

    void deliver()
    {
        if (m_delivering)
            return;
        m_delivering = true;
        while (!m_pending.empty()) {
            const Pending next = m_pending.front();
            m_pending.erase(m_pending.begin());
            if (!next.successor)
                continue;
            QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, next.modifiers);
            QCoreApplication::sendEvent(next.successor, &tab);
        }
        m_delivering = false;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User) {
            deliver();
            return true;
        }
        return QObject::event(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_pending.empty() && !m_delivering) {
            switch (event->type()) {
            case QEvent::ShortcutOverride:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseButtonRelease:
            case QEvent::Wheel:
            case QEvent::InputMethod:
                deliver();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    DeferredKeys() = default;

    struct Pending {
        QPointer<QWidget> successor;
        Qt::KeyboardModifiers modifiers;
    };
    std::vector<Pending> m_pending;
    bool m_delivering = false;
};

} // namespace

void enterMovesOn(char key, QWidget* successor)
{
    if (key != 13 || !successor)
        return;
    const Qt::KeyboardModifiers modifiers = g_inKeyPress
        ? g_keyModifiers
        : QGuiApplication::queryKeyboardModifiers();
    // Only what the form's Tab handling looks at; a keypad Enter's flag is not a modifier.
    DeferredKeys::instance().queue(
        successor, modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

void deliverDeferredKeys()
{
    DeferredKeys::instance().deliver();
}

char keyPressCharacter(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    const char16_t c = text.at(0).unicode();
    return c < 0x80 ? char(c) : char(0xA4);
}

KeyPressScope::KeyPressScope(Qt::KeyboardModifiers modifiers)
    : m_previous(g_keyModifiers)
    , m_hadPrevious(g_inKeyPress)
{
    g_inKeyPress = true;
    g_keyModifiers = modifiers;
}

KeyPressScope::~KeyPressScope()
{
    g_inKeyPress = m_hadPrevious;
    g_keyModifiers = m_previous;
}

} // namespace platform::forms
