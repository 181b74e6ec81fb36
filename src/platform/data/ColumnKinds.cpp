/*
 * Maps SQLite declared column types onto field kinds and checks a dataset's fields against the
 * columns a statement returns. Both public paths rely on declaredKind. It uppercases the type,
 * takes the first number in parentheses as the size, and picks a kind by the first matching
 * substring. fieldsForColumns turns every column into a field and falls back to wide text.
 * checkFields stops at the first missing or mismatched field and returns its message.
 */
#include "ColumnKinds.h"

#include <algorithm>

namespace platform::data {

namespace {

QString kindNameOf(FieldKind kind)
{
    switch (kind) {
    case FieldKind::WideText:
        return QStringLiteral("WideString");
    case FieldKind::Integer:
        return QStringLiteral("Integer");
    case FieldKind::AutoInc:
        return QStringLiteral("AutoInc");
    case FieldKind::Float:
        return QStringLiteral("Float");
    case FieldKind::DateTime:
        return QStringLiteral("DateTime");
    }
    return QString();
}

// The kind a declared column type stands for; `known` is false for an expression (no declared
// type), which any field may take. `name` is what a type mismatch calls it.
struct DeclaredKind {
    bool known = false;
    bool fits = false; // a kind this layer can hold at all
    FieldKind kind = FieldKind::WideText;
    QString name;
    int size = 0;
};

// Example: "nvarchar(40)" becomes "NVARCHAR" with size 40 and matches CHAR, so it is WideText.
// "NUMERIC(10,2)" keeps only 10 as its size and is Float. "BLOB" matches nothing, so fits stays
// false and name is "BLOB". A size that is not a number reads as 0.
DeclaredKind declaredKind(const QString& declared)
{
    DeclaredKind result;
    QString t = declared.trimmed().toUpper();
    if (t.isEmpty())
        return result;
    result.known = true;
    const int paren = t.indexOf(QLatin1Char('('));
    if (paren >= 0) {
        const int close = t.indexOf(QLatin1Char(')'), paren);
        result.size
            = t.mid(paren + 1, close - paren - 1).section(QLatin1Char(','), 0, 0).trimmed().toInt();
        t = t.left(paren).trimmed();
    }
    auto has = [&](const char* s) { return t.contains(QLatin1String(s)); };
    result.fits = true;
    // The tests run in this order and the first match wins, so a type that contains both DATE or
    // TIME and INT is DateTime.
    if (has("DATE") || has("TIME"))
        result.kind = FieldKind::DateTime;
    else if (has("INT"))
        result.kind = FieldKind::Integer;
    else if (has("CHAR") || has("TEXT") || has("CLOB"))
        result.kind = FieldKind::WideText;
    else if (has("REAL") || has("FLOA") || has("DOUB") || has("NUMERIC") || has("DECIMAL"))
        result.kind = FieldKind::Float;
    else
        result.fits = false;
    result.name = result.fits ? kindNameOf(result.kind) : t;
    return result;
}

bool kindsFit(FieldKind field, FieldKind column)
{
    // AutoInc counts as Integer on both sides, so an AutoInc field fits an INTEGER column and the
    // reverse.
    auto norm = [](FieldKind k) { return k == FieldKind::AutoInc ? FieldKind::Integer : k; };
    return norm(field) == norm(column);
}

QString displayName(const FieldDef& def)
{
    return def.displayLabel.isEmpty() ? def.name : def.displayLabel;
}

} // namespace

QString kindName(FieldKind kind)
{
    return kindNameOf(kind);
}

std::vector<FieldDef> fieldsForColumns(const std::vector<ColumnInfo>& columns)
{
    std::vector<FieldDef> fields;
    for (const ColumnInfo& c : columns) {
        const DeclaredKind k = declaredKind(c.declaredType);
        FieldDef def;
        def.name = c.name;
        def.kind = k.fits ? k.kind : FieldKind::WideText;
        if (def.kind == FieldKind::WideText)
            def.size = k.size > 0 ? k.size : 255;
        fields.push_back(def);
    }
    return fields;
}

QString checkFields(const std::vector<FieldDef>& fields, const std::vector<ColumnInfo>& columns)
{
    for (const FieldDef& f : fields) {
        if (f.calculated)
            continue;
        // Names match without regard to case, and only the first column with that name is checked.
        const auto it = std::find_if(columns.begin(), columns.end(),
            [&](const ColumnInfo& c) { return c.name.compare(f.name, Qt::CaseInsensitive) == 0; });
        if (it == columns.end())
            return QStringLiteral("Field '%1' not found").arg(displayName(f));
        const DeclaredKind k = declaredKind(it->declaredType);
        // An unmatched type such as BLOB is a mismatch for every field and is reported by its bare
        // name. A column without a declared type is never a mismatch.
        if (k.known && (!k.fits || !kindsFit(f.kind, k.kind)))
            return QStringLiteral("Type mismatch for field '%1', expecting: %2 actual: %3")
                .arg(displayName(f), kindNameOf(f.kind), k.name);
    }
    return QString();
}

Snapshot::Type storageType(FieldKind kind)
{
    switch (kind) {
    case FieldKind::WideText:
        return Snapshot::Type::Text;
    case FieldKind::Integer:
    case FieldKind::AutoInc:
        return Snapshot::Type::Int;
    case FieldKind::Float:
        return Snapshot::Type::Real;
    case FieldKind::DateTime:
        return Snapshot::Type::DateTime;
    }
    return Snapshot::Type::Text;
}

} // namespace platform::data
