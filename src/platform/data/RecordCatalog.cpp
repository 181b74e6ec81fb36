/*
 * Keeps a process-wide catalog of named records, each a list of field definitions, and builds from
 * it the field list that a JSON declaration asks for. A declaration names a record and may list
 * its fields, either by name or as objects of settings. Each listed field is copied from the
 * record and its settings are applied in turn, so a declaration never changes the catalog itself.
 */
#include "platform/data/RecordCatalog.h"

#include "platform/Error.h"

#include <QJsonArray>
#include <algorithm>
#include <map>

namespace platform::data {

namespace {

std::map<QString, std::vector<FieldDef>>& catalog()
{
    // Built on first use and shared by every caller; record names are matched exactly, unlike
    // field names.
    static std::map<QString, std::vector<FieldDef>> records;
    return records;
}

Error invalid(const QString& field, const QString& key)
{
    return Error(QStringLiteral("Invalid value for field '%1' setting %2").arg(field, key));
}

void applySetting(FieldDef& def, const QString& key, const QJsonValue& value)
{
    if (key == QLatin1String("DisplayLabel")) {
        if (!value.isString())
            throw invalid(def.name, key);
        def.displayLabel = value.toString();
    } else if (key == QLatin1String("DisplayWidth")) {
        if (!value.isDouble() || value.toDouble() < 0)
            throw invalid(def.name, key);
        def.displayWidth = value.toInt();
    } else if (key == QLatin1String("Alignment")) {
        // A value that is not a string reads as empty text and so is rejected.
        const QString side = value.toString();
        if (side == QLatin1String("left"))
            def.alignment = Qt::AlignLeft;
        else if (side == QLatin1String("right"))
            def.alignment = Qt::AlignRight;
        else if (side == QLatin1String("center"))
            def.alignment = Qt::AlignHCenter;
        else
            throw invalid(def.name, key);
    } else if (key == QLatin1String("Visible")) {
        if (!value.isBool())
            throw invalid(def.name, key);
        def.visible = value.toBool();
    } else if (key != QLatin1String("name")) {
        // Any other key fails; "name" is accepted and left alone because it picks the field an
        // entry is for.
        throw Error(QStringLiteral("Unknown setting %1 of field '%2'").arg(key, def.name));
    }
}

} // namespace

void RecordCatalog::add(const QString& name, std::vector<FieldDef> fields)
{
    // A name added again replaces the earlier list.
    catalog()[name] = std::move(fields);
}

const std::vector<FieldDef>& RecordCatalog::fields(const QString& name)
{
    const auto it = catalog().find(name);
    if (it == catalog().end())
        throw Error(QStringLiteral("Record '%1' not found").arg(name));
    // The reference points into the catalog, so a later add under the same name changes what it
    // shows.
    return it->second;
}

std::vector<FieldDef> declaredFields(const QJsonObject& declaration)
{
    for (auto it = declaration.begin(); it != declaration.end(); ++it)
        if (it.key() != QLatin1String("record") && it.key() != QLatin1String("fields"))
            throw Error(QStringLiteral("Unknown setting %1 of the fields").arg(it.key()));
    const std::vector<FieldDef>& record
        = RecordCatalog::fields(declaration.value(QLatin1String("record")).toString());
    const QJsonValue list = declaration.value(QLatin1String("fields"));
    // With no list, the declaration takes every field of the record as it stands.
    if (list.isUndefined())
        return record;
    if (!list.isArray())
        throw Error(QStringLiteral("The fields must be a list"));

    std::vector<FieldDef> fields;
    for (const QJsonValue& entry : list.toArray()) {
        // A string entry has no settings: it reads as an empty object.
        const QJsonObject settings = entry.toObject();
        const QString name = entry.isString() ? entry.toString()
                                              : settings.value(QLatin1String("name")).toString();
        auto found = std::find_if(record.begin(), record.end(),
            [&](const FieldDef& def) { return def.name.compare(name, Qt::CaseInsensitive) == 0; });
        // An entry that is neither a string nor an object gives an empty name and fails here.
        if (name.isEmpty() || found == record.end())
            throw Error(QStringLiteral("Field '%1' not found").arg(name));
        // Compared by the record's own spelling, so "Id" and "ID" count as the same field declared
        // twice.
        for (const FieldDef& earlier : fields)
            if (earlier.name == found->name)
                throw Error(QStringLiteral("Field '%1' is declared twice").arg(found->name));
        FieldDef def = *found;
        for (auto it = settings.begin(); it != settings.end(); ++it)
            applySetting(def, it.key(), it.value());
        fields.push_back(def);
    }
    return fields;
}

} // namespace platform::data
