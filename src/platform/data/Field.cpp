/*
 * Reads and writes one column of the owning dataset's current record, with display settings taken
 * from its FieldDef. Values are read from the dataset's record at the field's index, and every
 * write goes through the dataset's setFieldValue(). Text is converted in both directions by
 * formatValue() and parseText(), according to the field's kind.
 */
#include "Field.h"

#include "Dataset.h"
#include "ValueText.h"

namespace platform::data {

Field::Field(Dataset& dataset, const FieldDef& def, int index)
    : m_dataset(&dataset)
    , m_def(def)
    , m_index(index)
{
}

int Field::size() const
{
    if (m_def.kind != FieldKind::WideText)
        return 0;
    // A declared size of 0 or less falls back to 20.
    return m_def.size > 0 ? m_def.size : 20;
}

QString Field::displayName() const
{
    return m_def.displayLabel.isEmpty() ? m_def.name : m_def.displayLabel;
}

Qt::Alignment Field::alignment() const
{
    if (m_def.alignment)
        return m_def.alignment;
    switch (m_def.kind) {
    case FieldKind::Integer:
    case FieldKind::AutoInc:
    case FieldKind::Float:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

bool Field::canModify() const
{
    return m_dataset->isActive() && !m_def.calculated && !m_def.readOnly
        && m_def.kind != FieldKind::AutoInc && m_dataset->canWrite();
}

QVariant Field::value() const
{
    if (!m_dataset->isActive())
        return QVariant();
    return m_dataset->m_record.value(size_t(m_index));
}

void Field::setValue(const QVariant& value)
{
    m_dataset->setFieldValue(*this, value, false);
}

QString Field::displayText() const
{
    return formatValue(m_def.kind, value());
}

QString Field::textOf(const QVariant& value) const
{
    return formatValue(m_def.kind, value);
}

void Field::setText(const QString& text)
{
    // The display name is passed so conversion messages name the field as the user sees it.
    setValue(parseText(m_def.kind, text, displayName()));
}

QString Field::asString() const
{
    const QVariant v = value();
    // Only wide text skips formatValue() and returns the stored string unchanged.
    return m_def.kind == FieldKind::WideText ? v.toString() : displayText();
}

double Field::asFloat() const
{
    const QVariant v = value();
    return v.isNull() ? 0.0 : v.toDouble();
}

qint64 Field::asInteger() const
{
    const QVariant v = value();
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace platform::data
