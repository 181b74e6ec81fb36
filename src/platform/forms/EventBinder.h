#pragma once

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>

namespace platform::forms {

// Connects components' events to the form's handlers (slots found by name). Every handler
// call goes through one dispatcher, in one of two modes:
// - guarded, for events the event loop raises (signals: a click, a key): an exception from
//   the handler becomes an error box and never reaches the event loop;
// - propagating, for a dataset's data events (onCalcFields, onNewRecord), which are plain
//   callbacks run inside a data operation: the exception reaches that operation and its
//   caller, which is itself guarded (a button's handler, a focus change, a loaded() step),
//   so a failing totals rule stops the move or post that ran it.
//
// A handler takes the sender first, then the event's own arguments, by the same types:
// signal `Click()` → `void Button1Click(QObject* Sender)`; signal `KeyPress(char& Key)` →
// `void Edit1KeyPress(QObject* Sender, char& Key)`; a data event →
// `void ADOTable1CalcFields(QObject* DataSet)`, the dataset being the sender. Signals are
// connected directly, so references reach the handler.
class EventBinder : public QObject {
public:
    explicit EventBinder(QObject* handlers);
    // Unhooks the data events it set, on the datasets that are still there.
    ~EventBinder() override;

    // eventKey is the layout's key ("onClick"). Throws platform::Error when the component
    // has no such event, the form no such handler, or their arguments do not match.
    void bind(QObject* component, const QString& eventKey, const QString& handlerName);

    // Calls a handler that takes only the sender (the form-create event, say), guarded.
    // Throws platform::Error when the handler does not exist.
    void invoke(const QString& handlerName, QObject* sender);

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

private:
    enum class Mode { Guarded, Propagating };

    struct Binding {
        QPointer<QObject> sender;
        QMetaMethod signal; // invalid for a data event
        QMetaMethod handler;
        Mode mode = Mode::Guarded;
        QString dataEvent; // the layout's key of a data event
    };

    QMetaMethod findHandler(const QString& name, const QString& owner) const;
    bool bindDataEvent(QObject* component, const QString& eventKey, const QString& handlerName);
    void dispatch(const Binding& binding, void** arguments);

    QObject* m_handlers;
    QList<Binding> m_bindings;
};

} // namespace platform::forms
