#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

namespace platform::forms {

class EventBinder;
class Form;

// Builds a form from its stored layout, a JSON resource named after the form's class in
// capitals (":/resources/TTMAIN.json" for TtMain):
//
//   { "class": "TtMain",
//     "properties": { "Left": 290, "Top": 191, "Width": 356, "Height": 422, "Caption": "tMain",
//                     "Color": "clBtnFace", "Font": { "name": "MS Sans Serif", "height": 11 } },
//     "events": { "onCreate": "FormCreate" },
//     "components": [
//       { "name": "Button1", "kind": "Button",
//         "properties": { "Left": 26, "Top": 236, "Width": 75, "Height": 25, "TabOrder": 0,
//                         "Caption": "…" },
//         "events": { "onClick": "Button1Click" },
//         "components": [ … controls inside a container, placed relative to it … ] } ] }
//
// Steps: the form's own settings; every component created (ComponentRegistry), told
// loading() when it has that method, and given its settings, in layout order; the settings
// that name another component of the form (a data source's "DataSet": "ADOTable1", a
// pointer Q_PROPERTY given a name), once all components exist, since a name may point further
// down the layout; events bound by handler name; each component's loaded(), in the same order
// (an exception there is shown in the error box and loading goes on: a table that cannot
// open stays closed); the form-create event. A component whose name matches a pointer Q_PROPERTY of
// the form is stored there, so handlers can reach their controls by name; a layout that lacks
// one the form declares is refused before any component's loaded().
//
// Settings are the components' Q_PROPERTYs by name. The loader itself handles Left, Top,
// Width, Height (pixels at 96 dpi, scaled), TabOrder and TabStop (see TabOrder.h), Visible
// and Enabled. A form setting TextHeight (default 13) is the form font's text height the
// layout was drawn for; when the form font's height at the screen's logical dpi differs, the
// form is scaled by the ratio, unless its Scaled setting is false.
//
// Anything malformed (unknown kind, setting, event or handler, wrong value) throws
// platform::Error naming the component: such a form cannot be created.
class LayoutLoader {
public:
    LayoutLoader();

    // Where layouts are read from; ":/resources" unless a test points elsewhere.
    static void setLayoutDirectory(const QString& directory);
    // The logical dpi to measure with; 0 (the default) asks the primary screen.
    static void setLogicalDpi(int dpi);
    static int logicalDpi();

    // "TTMAIN" for a form of class TtMain.
    static QString layoutName(const QObject* form);

    void load(Form* form);
    void load(Form* form, const QByteArray& json, const QString& name);

    // The factor the last loaded layout was scaled by.
    double scale() const { return m_scale; }

private:
    void applyFormSettings(Form* form, const QJsonObject& settings);
    void createComponents(QObject* container, const QJsonValue& components);
    void applySettings(QObject* object, const QJsonObject& settings);
    void setSetting(QObject* object, const QString& key, const QJsonValue& value);
    void bindField(QObject* component);
    // Every control the form class declares was created by the layout.
    void checkDeclaredControls(const QString& name) const;
    void resolveReferences();

    // A setting that names another component, resolved once all of them exist.
    struct Reference {
        QObject* object;
        int property;
        QString name;
    };

    Form* m_form = nullptr;
    double m_scale = 1.0;
    QList<QObject*> m_components;
    QList<QJsonObject> m_events;
    QList<Reference> m_references;
};

} // namespace platform::forms
