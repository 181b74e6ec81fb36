/*
 * Builds a form from a JSON layout. Each component is created through the component registry,
 * attached to the form's tree and given its settings, with sizes and places scaled by the screen's
 * dpi against the layout's text height. The load runs in a fixed order: form settings, then
 * components in layout order, then references between components, then events, then a check that
 * every control the form declares exists, then each component's loaded(), and last onCreate.
 * m_components, m_events and m_references are rebuilt on each load; m_components and m_events are
 * parallel lists.
 */
#include "platform/forms/LayoutLoader.h"

#include "platform/Error.h"
#include "platform/forms/ComponentRegistry.h"
#include "platform/forms/Controls.h"
#include "platform/forms/EventBinder.h"
#include "platform/forms/Form.h"
#include "platform/forms/GuardedCall.h"
#include "platform/forms/Image.h"
#include "platform/forms/LayoutValues.h"
#include "platform/forms/TabOrder.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaProperty>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace platform::forms {

namespace {
// Process-wide: shared by every loader and every load.
QString g_directory = QStringLiteral(":/resources");
// Zero means no override, so the primary screen decides.
int g_dpi = 0;

constexpr int kDesignDpi = 96;
// The TextHeight used when a layout gives none or gives a value that is not a number.
constexpr int kDefaultTextHeight = 13;

int scaled(double value, double scale)
{
    // Rounds half away from zero, so 12.5 becomes 13.
    return int(std::lround(value * scale));
}

// A control without a window of its own (a label, a picture) says so in its class info
// "GraphicControl"; every windowed control lies in front of it.
bool isGraphicControl(const QObject* object)
{
    if (!object->isWidgetType())
        return false;
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfClassInfo("GraphicControl");
    // Only the exact value "true" marks a graphic control.
    return index >= 0 && qstrcmp(meta->classInfo(index).value(), "true") == 0;
}

QString describe(const QObject* object)
{
    return object->objectName().isEmpty() ? QString::fromLatin1(object->metaObject()->className())
                                          : object->objectName();
}
}

LayoutLoader::LayoutLoader() = default;

void LayoutLoader::setLayoutDirectory(const QString& directory)
{
    // An empty directory falls back to the resources default.
    g_directory = directory.isEmpty() ? QStringLiteral(":/resources") : directory;
}

void LayoutLoader::setLogicalDpi(int dpi)
{
    g_dpi = dpi;
}

int LayoutLoader::logicalDpi()
{
    // The override wins; otherwise the primary screen's logical dpi is rounded; with no screen, 96
    // is used.
    if (g_dpi > 0)
        return g_dpi;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        return int(std::lround(screen->logicalDotsPerInchY()));
    return kDesignDpi;
}

QString LayoutLoader::layoutName(const QObject* form)
{
    // A class named Form1 reads FORM1.json.
    return QString::fromLatin1(form->metaObject()->className()).toUpper();
}

void LayoutLoader::load(Form* form)
{
    const QString name = layoutName(form);
    QFile file(g_directory + QLatin1Char('/') + name + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Layout %1 not found").arg(name));
    load(form, file.readAll(), name);
}

void LayoutLoader::load(Form* form, const QByteArray& json, const QString& name)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (document.isNull())
        throw Error(QStringLiteral("Layout %1 is malformed: %2 at offset %3")
                        .arg(name, parseError.errorString())
                        .arg(parseError.offset));
    if (!document.isObject())
        throw Error(QStringLiteral("Layout %1 is malformed: not an object").arg(name));
    const QJsonObject root = document.object();
    const QString className = QString::fromLatin1(form->metaObject()->className());
    // The "class" key is optional, but when present it must match the class name exactly, case
    // included, unlike the upper-cased file name.
    if (root.contains(QLatin1String("class"))
        && root.value(QLatin1String("class")).toString() != className)
        throw Error(QStringLiteral("Layout %1 is for class %2, not %3")
                        .arg(name, root.value(QLatin1String("class")).toString(), className));

    // Per-load state is reset so the same loader can load again.
    m_form = form;
    m_components.clear();
    m_events.clear();
    m_references.clear();
    // A name already given to the form is kept over the layout's.
    if (form->objectName().isEmpty() && root.contains(QLatin1String("name")))
        form->setObjectName(root.value(QLatin1String("name")).toString());

    // 1. The form's own settings, which fix the scale for everything else.
    applyFormSettings(form, root.value(QLatin1String("properties")).toObject());

    // 2. Every component, in layout order; then the settings that name another component,
    // which may come later in the layout.
    createComponents(form, root.value(QLatin1String("components")));
    // Deferred until every component exists, because a setting may name a component that comes
    // later in the layout.
    resolveReferences();

    // Labels and pictures have no window of their own: every other control lies in front of
    // them, whatever the layout order; among themselves they keep it.
    for (auto it = m_components.crbegin(); it != m_components.crend(); ++it)
        if (isGraphicControl(*it))
            static_cast<QWidget*>(*it)->lower();

    // 3. Events, once every handler's component exists.
    auto* binder = new EventBinder(form);
    // m_events[i] belongs to m_components[i]; both lists are appended together in
    // createComponents.
    for (int i = 0; i < m_components.size(); ++i) {
        const QJsonObject events = m_events.at(i);
        for (auto it = events.begin(); it != events.end(); ++it)
            binder->bind(m_components.at(i), it.key(), it.value().toString());
    }
    const QJsonObject formEvents = root.value(QLatin1String("events")).toObject();
    // Only onCreate is allowed at form level; it is run last, and any other key makes the load
    // fail.
    for (auto it = formEvents.begin(); it != formEvents.end(); ++it)
        if (it.key() != QLatin1String("onCreate"))
            throw Error(QStringLiteral("%1: event %2 not found").arg(describe(form), it.key()));
    // Runs before any loaded() or onCreate, so no handler can meet a null declared control.
    checkDeclaredControls(name);

    // 4. Each component finishes loading; one that fails is reported and stays as it is.
    for (QObject* component : std::as_const(m_components)) {
        const QMetaObject* meta = component->metaObject();
        if (meta->indexOfMethod("loaded()") < 0)
            continue;
        // runGuarded shows the error and returns, so the other components still get loaded() and
        // the form is still created.
        runGuarded([&] { QMetaObject::invokeMethod(component, "loaded", Qt::DirectConnection); });
    }

    // 5. The form-create event.
    if (formEvents.contains(QLatin1String("onCreate")))
        binder->invoke(formEvents.value(QLatin1String("onCreate")).toString(), form);
}

void LayoutLoader::applyFormSettings(Form* form, const QJsonObject& settings)
{
    // The scale depends on settings that may come in any order: read those first.
    if (settings.contains(QLatin1String("Scaled")))
        form->setScaled(settings.value(QLatin1String("Scaled")).toBool(true));
    // Zero or below is refused; a missing or non-numeric value gives 13.
    const int designHeight = settings.value(QLatin1String("TextHeight")).toInt(kDefaultTextHeight);
    if (designHeight <= 0)
        throw Error(QStringLiteral("%1: invalid TextHeight").arg(describe(form)));
    // Reset for each load, so an unscaled form after a scaled one gets 1.0.
    m_scale = 1.0;
    if (form->scaled()) {
        // The nominal text height at this screen's dpi, not the line height of whatever face
        // stands in for the layout's font.
        const int measured = int(std::lround(double(designHeight) * logicalDpi() / kDesignDpi));
        // An exact match keeps the scale at exactly 1.0, so no rounding touches the layout.
        if (measured != designHeight)
            m_scale = double(measured) / designHeight;
    }

    QRect outer = form->storedGeometry();
    if (outer.isNull())
        outer = QRect(form->pos(), form->size());
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const QString key = it.key();
        // Left and Top stay in stored pixels; only Width and Height are scaled.
        const int number = it.value().toInt();
        if (key == QLatin1String("Left"))
            outer.moveLeft(number);
        else if (key == QLatin1String("Top"))
            outer.moveTop(number);
        else if (key == QLatin1String("Width"))
            outer.setWidth(scaled(number, m_scale));
        else if (key == QLatin1String("Height"))
            outer.setHeight(scaled(number, m_scale));
        else if (key != QLatin1String("Scaled") && key != QLatin1String("TextHeight"))
            setSetting(form, key, it.value());
    }
    // The outer frame; Form turns it into a client size once the window has a frame.
    form->setStoredGeometry(outer);
}

void LayoutLoader::createComponents(QObject* container, const QJsonValue& components)
{
    // A missing list means no children.
    if (components.isUndefined())
        return;
    if (!components.isArray())
        throw Error(QStringLiteral("%1: components must be a list").arg(describe(container)));
    for (const QJsonValue& entry : components.toArray()) {
        // An entry that is not an object reads as empty and fails on its missing name.
        const QJsonObject definition = entry.toObject();
        const QString name = definition.value(QLatin1String("name")).toString();
        const QString kind = definition.value(QLatin1String("kind")).toString();
        if (name.isEmpty())
            throw Error(QStringLiteral("%1: a component has no name").arg(describe(container)));
        // findChild searches the form's whole tree, so names are unique across the form and must
        // also differ from the form's own name.
        if (m_form->findChild<QObject*>(name) || name == m_form->objectName())
            throw Error(QStringLiteral("A component named %1 already exists").arg(name));

        QObject* component = nullptr;
        try {
            component = ComponentRegistry::instance().create(kind);
        } catch (const Error& error) {
            // The registry's message is kept, with the component's name added.
            throw Error(name, error.message());
        }
        component->setObjectName(name);
        if (auto* widget = qobject_cast<QWidget*>(component)) {
            auto* parent = qobject_cast<QWidget*>(container);
            if (!parent) {
                // Deleted here because it has no parent yet; a control listed inside a non-visual
                // component is refused.
                delete component;
                throw Error(name,
                    QStringLiteral("a control cannot be placed on %1").arg(describe(container)));
            }
            widget->setParent(parent);
        } else if (container->isWidgetType()) {
            // Non-visual components belong to the form wherever the layout lists them among
            // controls.
            component->setParent(m_form);
        } else {
            // Inside a non-visual component (a band in its report, a printable in its band)
            // the layout's tree is kept: the container owns what it lists, in order.
            component->setParent(container);
        }
        // Listed before its settings are applied, so a later reference can find it and its events
        // keep the same index.
        m_components.append(component);
        m_events.append(definition.value(QLatin1String("events")).toObject());
        // loading() runs before any setting is applied.
        if (component->metaObject()->indexOfMethod("loading()") >= 0)
            QMetaObject::invokeMethod(component, "loading", Qt::DirectConnection);
        applySettings(component, definition.value(QLatin1String("properties")).toObject());
        bindField(component);
        // Children are created after the parent's own settings, so each child lands in a parent
        // that is already placed.
        createComponents(component, definition.value(QLatin1String("components")));
    }
}

void LayoutLoader::applySettings(QObject* object, const QJsonObject& settings)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // Keys the layout omits keep the widget's current values.
    QRect geometry = widget ? widget->geometry() : QRect();
    bool placed = false;
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const QString key = it.key();
        const bool isGeometry = key == QLatin1String("Left") || key == QLatin1String("Top")
            || key == QLatin1String("Width") || key == QLatin1String("Height");
        if (!isGeometry)
            continue;
        // A non-visual component that has a place of its own (a report, a printable, whose
        // boxes are page measures) takes it as a plain setting, never scaled.
        if (!widget && object->metaObject()->indexOfProperty(key.toLatin1().constData()) >= 0)
            continue;
        // A non-visual component without that property, or a place that is not a number, makes the
        // load fail.
        if (!widget || !it.value().isDouble())
            throw Error(describe(object), QStringLiteral("invalid setting %1").arg(key));
        const int value = scaled(it.value().toDouble(), m_scale);
        if (key == QLatin1String("Left"))
            geometry.moveLeft(value);
        else if (key == QLatin1String("Top"))
            geometry.moveTop(value);
        else if (key == QLatin1String("Width"))
            geometry.setWidth(value);
        else
            geometry.setHeight(value);
        placed = true;
    }
    // Place first, so that a control sizing itself to its content (a label, a picture) has
    // the last word.
    if (placed)
        widget->setGeometry(geometry);
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        const QString key = it.key();
        if (widget
            && (key == QLatin1String("Left") || key == QLatin1String("Top")
                || key == QLatin1String("Width") || key == QLatin1String("Height")))
            continue;
        // For a non-visual component, geometry keys reach this point only when it has properties
        // of those names.
        setSetting(object, key, it.value());
    }
}

void LayoutLoader::setSetting(QObject* object, const QString& key, const QJsonValue& value)
{
    const QString where = describe(object) + QLatin1Char('.') + key;
    auto* widget = qobject_cast<QWidget*>(object);
    const QByteArray name = key.toLatin1();
    const int index = object->metaObject()->indexOfProperty(name.constData());

    // These pseudo-settings apply only when the widget has no property of that name; a real
    // property takes precedence.
    if (index < 0 && widget) {
        if (key == QLatin1String(kTabOrderProperty)) {
            if (!value.isDouble())
                throw Error(QStringLiteral("Invalid value for %1").arg(where));
            widget->setProperty(kTabOrderProperty, value.toInt());
            return;
        }
        if (key == QLatin1String(kTabStopProperty)) {
            widget->setProperty(kTabStopProperty, value.toBool());
            return;
        }
        if (key == QLatin1String("Visible")) {
            widget->setVisible(value.toBool());
            return;
        }
        if (key == QLatin1String("Enabled")) {
            widget->setEnabled(value.toBool());
            return;
        }
    }
    if (index < 0)
        throw Error(describe(object), QStringLiteral("unknown setting %1").arg(key));

    const QMetaProperty property = object->metaObject()->property(index);
    // A component named by a string is written later, by resolveReferences.
    if ((property.metaType().flags() & QMetaType::PointerToQObject) && value.isString()) {
        m_references.append({ object, index, value.toString() });
        return;
    }
    QVariant converted;
    if (property.isEnumType() && value.isString()) {
        bool ok = false;
        const QByteArray keys = value.toString().toLatin1();
        // Flags take keys joined by '|'; a plain enum takes a single key.
        const int number = property.isFlagType()
            ? property.enumerator().keysToValue(keys.constData(), &ok)
            : property.enumerator().keyToValue(keys.constData(), &ok);
        if (!ok)
            throw Error(QStringLiteral("Invalid value for %1").arg(where));
        converted = number;
    } else {
        converted = layoutValue(value, property.metaType(), m_scale, where);
    }
    bool written = false;
    try {
        // A setter may throw Error (Image::setPicture on unreadable bytes); it is rethrown with
        // the component's name. A false return means the property refused the value.
        written = property.write(object, converted);
    } catch (const Error& error) {
        // The component refused the value (a picture it cannot read, say).
        throw Error(describe(object), error.message());
    }
    if (!written)
        throw Error(QStringLiteral("Invalid value for %1").arg(where));
}

void LayoutLoader::resolveReferences()
{
    for (const Reference& reference : std::as_const(m_references)) {
        const QMetaProperty property = reference.object->metaObject()->property(reference.property);
        const QString where
            = describe(reference.object) + QLatin1Char('.') + QString::fromLatin1(property.name());
        QObject* target = nullptr;
        // An empty name writes a null pointer.
        if (!reference.name.isEmpty()) {
            // Only the components of this load are searched.
            for (QObject* component : std::as_const(m_components))
                if (component->objectName() == reference.name)
                    target = component;
            if (!target)
                throw Error(describe(reference.object),
                    QStringLiteral("component %1 not found").arg(reference.name));
            const QMetaObject* expected = property.metaType().metaObject();
            // A target not derived from the property's pointee class is refused.
            if (expected && !target->metaObject()->inherits(expected))
                throw Error(QStringLiteral("Invalid value for %1").arg(where));
        }
        bool written = false;
        try {
            // The variant is built from the address of the pointer, so it holds the pointer itself
            // with the property's exact pointer type.
            written = property.write(reference.object, QVariant(property.metaType(), &target));
        } catch (const Error& error) {
            throw Error(describe(reference.object), error.message());
        }
        if (!written)
            throw Error(QStringLiteral("Invalid value for %1").arg(where));
    }
    m_references.clear();
}

void LayoutLoader::bindField(QObject* component)
{
    // A form declares its controls as pointer properties named like them (Button1, …).
    const QByteArray name = component->objectName().toLatin1();
    const int index = m_form->metaObject()->indexOfProperty(name.constData());
    // A component the form does not declare is simply not bound.
    if (index < 0)
        return;
    const QMetaProperty field = m_form->metaObject()->property(index);
    const QMetaObject* expected = field.metaType().metaObject();
    // A property that exists but does not point to a QObject, or to an unrelated class, makes the
    // load fail.
    if (!(field.metaType().flags() & QMetaType::PointerToQObject) || !expected
        || !component->metaObject()->inherits(expected))
        throw Error(QString::fromLatin1(name),
            QStringLiteral("the form declares it as %1")
                .arg(QString::fromLatin1(field.typeName())));
    QVariant pointer(field.metaType(), &component);
    field.write(m_form, pointer);
}

void LayoutLoader::checkDeclaredControls(const QString& name) const
{
    // A declared control left null would crash the first handler that uses it; refuse the
    // layout while the form is still being made.
    const QMetaObject* meta = m_form->metaObject();
    // Starts past Form's own properties, so only those added by subclasses are checked.
    for (int i = Form::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty field = meta->property(i);
        if (!(field.metaType().flags() & QMetaType::PointerToQObject))
            continue;
        const QVariant value = field.read(m_form);
        // The variant holds a QObject pointer; a null one means the layout never created that
        // control.
        if (!*static_cast<QObject* const*>(value.constData()))
            throw Error(QStringLiteral("Layout %1 has no %2, which form %3 declares")
                            .arg(name, QString::fromLatin1(field.name()),
                                QString::fromLatin1(meta->className())));
    }
}

} // namespace platform::forms
