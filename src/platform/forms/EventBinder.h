#pragma once

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>

namespace platform::forms {

// Connects components' event signals to the form's handlers (slots found by name) and runs
// every handler call through runGuarded, so an exception from a handler becomes an error
// box and never reaches the event loop.
//
// A handler takes the sender first, then the event signal's own arguments, by the same
// types: signal `Click()` → `void Button1Click(QObject* Sender)`; signal
// `KeyPress(char& Key)` → `void Edit1KeyPress(QObject* Sender, char& Key)`. The signal is
// connected directly, so references reach the handler.
class EventBinder : public QObject {
public:
    explicit EventBinder(QObject* handlers);

    // eventKey is the layout's key ("onClick"). Throws platform::Error when the component
    // has no such event, the form no such handler, or their arguments do not match.
    void bind(QObject* component, const QString& eventKey, const QString& handlerName);

    // Calls a handler that takes only the sender (the form-create event, say), guarded.
    // Throws platform::Error when the handler does not exist.
    void invoke(const QString& handlerName, QObject* sender);

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

private:
    struct Binding {
        QPointer<QObject> sender;
        QMetaMethod signal;
        QMetaMethod handler;
    };

    QMetaMethod findHandler(const QString& name, const QString& owner) const;
    void dispatch(const Binding& binding, void** arguments);

    QObject* m_handlers;
    QList<Binding> m_bindings;
};

} // namespace platform::forms
