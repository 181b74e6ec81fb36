#pragma once

#include "platform/data/Dataset.h"

#include <QJsonObject>
#include <QString>

namespace platform::data {

// A table or query as a component of a form: the settings its layout stores, by name, and
// when it opens. While the form loads, a stored Active only marks the dataset; loaded() opens
// it once every component of the form exists and is linked, so a master source named further
// down the layout is in place first. Outside loading, Active opens and closes at once.
class DatasetComponent : public Dataset {
    Q_OBJECT
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(QString CursorType READ cursorType WRITE setCursorType)
    Q_PROPERTY(bool Active READ isActive WRITE setStoredActive)
    // The persistent fields as the layout declares them (see declaredFields).
    Q_PROPERTY(QJsonObject Fields READ fieldDeclaration WRITE setFieldDeclaration)

public:
    explicit DatasetComponent(QObject* parent = nullptr);

    // A static cursor is the only kind: the snapshot taken at open. Any other throws.
    QString cursorType() const;
    void setCursorType(const QString& type);

    void setStoredActive(bool active);
    bool isLoading() const { return m_loading; }

    QJsonObject fieldDeclaration() const { return m_fieldDeclaration; }
    void setFieldDeclaration(const QJsonObject& declaration);

    // The layout loader calls loading() before the first setting and loaded() once the whole
    // form exists; an open that fails there throws.
    Q_INVOKABLE void loading();
    Q_INVOKABLE void loaded();

private:
    bool m_loading = false;
    bool m_activeWhenLoaded = false;
    QJsonObject m_fieldDeclaration;
};

} // namespace platform::data
