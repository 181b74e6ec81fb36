/*
 * Binds components' events by name to handler methods of the handlers object, and routes every
 * handler call through dispatch. bind first tries the dataset callbacks onCalcFields and
 * onNewRecord, storing a lambda that calls back by binding index. Otherwise it finds the signal
 * named by the key without "on", checks that the handler takes QObject* and then the signal's
 * types, and connects the signal to a method index past QObject's own that the meta-object does
 * not list. qt_metacall maps those indexes back to m_bindings, which only grows by appending (the
 * one removal undoes a failed connect), so positions stay fixed.
 */
#include "platform/forms/EventBinder.h"

#include "platform/Error.h"
#include "platform/data/Dataset.h"
#include "platform/forms/GuardedCall.h"

#include <vector>

namespace platform::forms {

namespace {
// "onClick" gives "Click"; a key of two characters or fewer, or one not starting with "on", gives
// an empty name, which bind reports as no such event.
QString eventSignalName(const QString& eventKey)
{
    if (eventKey.size() > 2 && eventKey.startsWith(QLatin1String("on")))
        return eventKey.mid(2);
    return QString();
}

// The data events a dataset raises through its callbacks.
std::function<void(data::Dataset&)>* dataEventCallback(QObject* component, const QString& eventKey)
{
    // Only these two keys on a Dataset are data events; any other key or component goes on to the
    // signal lookup.
    auto* dataset = qobject_cast<data::Dataset*>(component);
    if (!dataset)
        return nullptr;
    if (eventKey == QLatin1String("onCalcFields"))
        return &dataset->onCalcFields;
    if (eventKey == QLatin1String("onNewRecord"))
        return &dataset->onNewRecord;
    return nullptr;
}

bool takesOnlyTheSender(const QMetaMethod& handler)
{
    // Data events and invoke pass only the sender, so the handler must take exactly one QObject*.
    return handler.parameterCount() == 1
        && handler.parameterMetaType(0) == QMetaType::fromType<QObject*>();
}

QMetaMethod findSignal(const QObject* component, const QString& name)
{
    const QMetaObject* meta = component->metaObject();
    // Signals are matched by name alone, so with overloads the first one listed wins, base
    // classes' signals coming first.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() == QMetaMethod::Signal && method.name() == name.toLatin1())
            return method;
    }
    return QMetaMethod();
}
}

EventBinder::EventBinder(QObject* handlers)
    : QObject(handlers)
    , m_handlers(handlers)
{
}

EventBinder::~EventBinder()
{
    // The QPointer skips datasets already destroyed; clearing the callback stops a surviving
    // dataset from holding a lambda into this binder.
    for (const Binding& binding : std::as_const(m_bindings))
        if (binding.mode == Mode::Propagating && binding.sender)
            if (auto* callback = dataEventCallback(binding.sender, binding.dataEvent))
                *callback = nullptr;
}

QMetaMethod EventBinder::findHandler(const QString& name, const QString& owner) const
{
    const QMetaObject* meta = m_handlers->metaObject();
    // Handlers are the form's own slots (or those of a base of ours), never Qt's.
    const QMetaObject* qtBase = meta;
    // Walks up to the first class whose name starts with 'Q' and skips every method up to its
    // count, so for a form derived from QWidget, neither QWidget's nor QObject's slots can be
    // chosen. With no such class, the search starts at index 0.
    while (qtBase && !QByteArray(qtBase->className()).startsWith('Q'))
        qtBase = qtBase->superClass();
    const QByteArray wanted = name.toLatin1();
    for (int i = qtBase ? qtBase->methodCount() : 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if ((method.methodType() == QMetaMethod::Slot || method.methodType() == QMetaMethod::Method)
            && method.name() == wanted)
            return method;
    }
    throw Error(QStringLiteral("%1: handler %2 not found in %3")
                    .arg(owner, name, QString::fromLatin1(meta->className())));
}

void EventBinder::bind(QObject* component, const QString& eventKey, const QString& handlerName)
{
    if (bindDataEvent(component, eventKey, handlerName))
        return;
    const QString owner = component->objectName();
    const QString signalName = eventSignalName(eventKey);
    const QMetaMethod signal
        = signalName.isEmpty() ? QMetaMethod() : findSignal(component, signalName);
    if (!signal.isValid())
        throw Error(
            QStringLiteral("%1: event %2 not found in %3")
                .arg(owner, eventKey, QString::fromLatin1(component->metaObject()->className())));
    const QMetaMethod handler = findHandler(handlerName, owner);

    // Example: signal KeyPress(char&) needs a handler (QObject*, char&): two parameters, one more
    // than the signal's, with the remaining type names compared one by one.
    bool matches = handler.parameterCount() == signal.parameterCount() + 1
        && handler.parameterMetaType(0) == QMetaType::fromType<QObject*>();
    for (int i = 0; matches && i < signal.parameterCount(); ++i)
        matches = handler.parameterTypes().at(i + 1) == signal.parameterTypes().at(i);
    if (!matches)
        throw Error(
            QStringLiteral("%1: handler %2 does not take the arguments of %3 (%4)")
                .arg(owner, handlerName, eventKey, QString::fromLatin1(signal.methodSignature())));

    // Each binding is a method of this object that its meta-object does not list: Qt calls
    // qt_metacall with that index and the signal's own argument array, which is what lets
    // one binder forward any event signature to the handler unchanged.
    const int slot = QObject::staticMetaObject.methodCount() + int(m_bindings.size());
    m_bindings.append({ component, signal, handler, Mode::Guarded, QString() });
    // A direct connection passes the signal's own argument pointers, so references reach the
    // handler.
    if (!QMetaObject::connect(component, signal.methodIndex(), this, slot, Qt::DirectConnection)) {
        // Removing the entry keeps the index of every later binding equal to its slot.
        m_bindings.removeLast();
        throw Error(QStringLiteral("%1: event %2 cannot be bound").arg(owner, eventKey));
    }
}

bool EventBinder::bindDataEvent(
    QObject* component, const QString& eventKey, const QString& handlerName)
{
    std::function<void(data::Dataset&)>* callback = dataEventCallback(component, eventKey);
    if (!callback)
        return false;
    const QString owner = component->objectName();
    const QMetaMethod handler = findHandler(handlerName, owner);
    if (!takesOnlyTheSender(handler))
        throw Error(QStringLiteral("%1: handler %2 does not take the arguments of %3 (%4)")
                        .arg(owner, handlerName, eventKey, QStringLiteral("QObject* DataSet")));
    // The lambda captures the index rather than the entry, and looks the binding up each time the
    // dataset calls it.
    const int index = int(m_bindings.size());
    m_bindings.append({ component, QMetaMethod(), handler, Mode::Propagating, eventKey });
    // The binder goes with its form; a dataset that outlives it calls nothing.
    *callback = [binder = QPointer<EventBinder>(this), index](data::Dataset&) {
        if (!binder)
            return;
        // Copied because the handler may bind more and make m_bindings reallocate.
        const Binding binding = binder->m_bindings.at(index);
        // A null argument array is never read: a data event's binding has no signal, so dispatch
        // forwards no arguments.
        binder->dispatch(binding, nullptr);
    };
    return true;
}

void EventBinder::invoke(const QString& handlerName, QObject* sender)
{
    const QMetaMethod handler = findHandler(handlerName, m_handlers->objectName());
    if (!takesOnlyTheSender(handler))
        throw Error(QStringLiteral("%1: handler %2 must take only the sender")
                        .arg(m_handlers->objectName(), handlerName));
    // Slot 0 is for a return value, which a void handler does not use; slot 1 points at the
    // sender.
    void* arguments[] = { nullptr, &sender };
    runGuarded([&] {
        QMetaObject::metacall(
            m_handlers, QMetaObject::InvokeMetaMethod, handler.methodIndex(), arguments);
    });
}

int EventBinder::qt_metacall(QMetaObject::Call call, int id, void** arguments)
{
    // QObject's own methods are served first; the id that comes back counts from this class's
    // first method.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id < m_bindings.size()) {
        // Copied: the handler may bind or unbind while it runs.
        const Binding binding = m_bindings.at(id);
        dispatch(binding, arguments);
        return -1;
    }
    // An id past the bindings is passed on reduced, and -1 marks it handled.
    return id - int(m_bindings.size());
}

void EventBinder::dispatch(const Binding& binding, void** arguments)
{
    QObject* sender = binding.sender;
    const int count = binding.signal.isValid() ? binding.signal.parameterCount() : 0;
    // Layout: [0] return value, [1] the sender, then the signal's arguments, taken from
    // arguments[1] onward since the signal's own [0] is its return slot.
    std::vector<void*> forwarded(size_t(count) + 2);
    forwarded[0] = nullptr;
    forwarded[1] = &sender;
    for (int i = 0; i < count; ++i)
        forwarded[size_t(i) + 2] = arguments[i + 1];
    const auto call = [&] {
        QMetaObject::metacall(m_handlers, QMetaObject::InvokeMetaMethod,
            binding.handler.methodIndex(), forwarded.data());
    };
    // Data events run unguarded, so the handler's exception reaches the data operation that raised
    // it.
    if (binding.mode == Mode::Propagating)
        call();
    else
        runGuarded(call);
}

} // namespace platform::forms
