#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace platform::forms {

// Kind name (as written in a layout) → factory. The loader creates every component through
// it, so a new kind of control or data component only has to be added here, for instance
// from the start-up code of the layer that defines it:
//     ComponentRegistry::instance().add<Table>(QStringLiteral("Table"));
// A component is a QObject (widget or not) whose stored settings are Q_PROPERTYs named as in
// the layout, and which may have `Q_INVOKABLE void loading()`, called before its first
// setting, and `Q_INVOKABLE void loaded()`, called once the whole form exists; its events are
// signals named like the layout's event keys without "on" ("onClick" → signal Click), or a
// dataset's data events, bound to the form's slots (see EventBinder.h).
class ComponentRegistry {
public:
    using Factory = std::function<QObject*()>;

    // Holds the platform's own controls from the start.
    static ComponentRegistry& instance();

    void add(const QString& kind, Factory factory) { m_factories.insert(kind, std::move(factory)); }
    template <class T> void add(const QString& kind)
    {
        add(kind, [] { return new T; });
    }
    bool contains(const QString& kind) const { return m_factories.contains(kind); }
    QStringList kinds() const { return m_factories.keys(); }

    // A new parentless component; throws platform::Error for an unknown kind.
    QObject* create(const QString& kind) const;

private:
    ComponentRegistry();

    QHash<QString, Factory> m_factories;
};

} // namespace platform::forms
