/*
 * Exposes a dataset's layout settings as properties and holds back a stored Active while the form
 * loads. loading() sets a flag, setStoredActive() only records the value while the flag is set,
 * and loaded() clears the flag and opens the dataset if the recorded value was true.
 */
#include "platform/data/DatasetComponent.h"

#include "platform/Error.h"
#include "platform/data/RecordCatalog.h"

namespace platform::data {

namespace {
const char* const StaticCursor = "ctStatic";
}

DatasetComponent::DatasetComponent(QObject* parent)
    : Dataset(parent)
{
}

QString DatasetComponent::cursorType() const
{
    return QString::fromLatin1(StaticCursor);
}

void DatasetComponent::setCursorType(const QString& type)
{
    if (type != QLatin1String(StaticCursor))
        throw Error(QStringLiteral("Cursor type %1 is not supported").arg(type));
}

void DatasetComponent::setStoredActive(bool active)
{
    if (m_loading)
        m_activeWhenLoaded = active;
    else
        setActive(active);
}

void DatasetComponent::setFieldDeclaration(const QJsonObject& declaration)
{
    // The definitions are set before the declaration is stored, so if building or setting them
    // throws, fieldDeclaration() keeps its previous value. An empty object clears the fields.
    setFieldDefs(declaration.isEmpty() ? std::vector<FieldDef>() : declaredFields(declaration));
    m_fieldDeclaration = declaration;
}

void DatasetComponent::loading()
{
    m_loading = true;
}

void DatasetComponent::loaded()
{
    m_loading = false;
    if (m_activeWhenLoaded)
        open();
}

} // namespace platform::data
