/*
 * Builds the program's three record definitions as field lists and keeps each in a function-local
 * static, so each list is built on its first call and then shared. The employee and salary lists
 * are written out field by field. The payslip list is assembled from those two by column name,
 * reusing their definitions in a new order. registerRecords hands the three lists to the record
 * catalog, and findField is the linear name lookup used while assembling the payslip.
 */
#include "common/Records.h"

#include "platform/Error.h"
#include "platform/data/RecordCatalog.h"

using platform::data::FieldDef;
using platform::data::FieldKind;

// Defined once here and declared extern in the header, so every user links to this one value.
const char* const ConnectionSetting
    = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=borvoqel.mdb;Persist Security Info=False";

const char* const NotFoundMessage = "找不到編號";

namespace {

// A wide-text field of the given maximum length; the name is read as Latin-1, so column names
// passed here must be Latin-1 text.
FieldDef text(const char* name, int size)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.kind = FieldKind::WideText;
    f.size = size;
    return f;
}

// Sets only name and kind; size, readOnly and calculated keep whatever FieldDef gives by default.
FieldDef of(const char* name, FieldKind kind)
{
    FieldDef f;
    f.name = QString::fromLatin1(name);
    f.kind = kind;
    return f;
}

// A Float field with the calculated flag set; the seven names given this flag below are exactly
// the seven fields applyTotalsRule stores.
FieldDef calculated(const char* name)
{
    FieldDef f = of(name, FieldKind::Float);
    f.calculated = true;
    return f;
}

std::vector<FieldDef> makeEmployee()
{
    // u_sn, the auto-increment column, is the only employee field marked read-only.
    FieldDef sn = of("u_sn", FieldKind::AutoInc);
    sn.readOnly = true;
    return {
        sn,
        text("u_name", 10),
        text("u_number", 10),
        text("u_title", 14),
        text("u_lv", 20), // declared without a size: the default of a text field
        text("u_class", 20),
        of("u_indate", FieldKind::DateTime),
        of("u_add1", FieldKind::Float),
        of("u_add2", FieldKind::Float),
        of("u_add3", FieldKind::Float),
    };
}

// In the order of the payroll form's salary table.
std::vector<FieldDef> makeSalary()
{
    std::vector<FieldDef> fields;
    fields.push_back(of("m_date", FieldKind::DateTime));
    fields.push_back(text("m_number", 10));
    // Earnings come in pairs: i = 1 gives m_i1 then m_u1, and so on up to m_i9 and m_u9, eighteen
    // fields.
    for (int i = 1; i <= 9; ++i) {
        fields.push_back(
            of(QByteArray("m_i" + QByteArray::number(i)).constData(), FieldKind::Float));
        fields.push_back(
            of(QByteArray("m_u" + QByteArray::number(i)).constData(), FieldKind::Float));
    }
    // Deductions pair the same way, m_di1 and m_du1 up to m_di7 and m_du7, fourteen fields.
    for (int i = 1; i <= 7; ++i) {
        fields.push_back(
            of(QByteArray("m_di" + QByteArray::number(i)).constData(), FieldKind::Float));
        fields.push_back(
            of(QByteArray("m_du" + QByteArray::number(i)).constData(), FieldKind::Float));
    }
    fields.push_back(text("m_note", 50));
    fields.push_back(of("m_day", FieldKind::Integer));
    fields.push_back(of("m_offday", FieldKind::Integer));
    fields.push_back(of("m_freeday", FieldKind::Integer));
    // The seven calculated totals come after the stored amounts, and m_sn closes the list.
    for (const char* name : { "m_in", "m_um", "m_km", "m_i10", "m_u10", "m_di8", "m_du8" })
        fields.push_back(calculated(name));
    fields.push_back(text("m_sn", 9));
    return fields;
}

// Like findField, but a missing column is an error: it throws platform::Error naming the column
// instead of returning null.
const FieldDef& fieldOf(const std::vector<FieldDef>& record, const QString& column)
{
    if (const FieldDef* f = findField(record, column))
        return *f;
    throw platform::Error(QStringLiteral("Field '%1' not found").arg(column));
}

// The joined row of the payslip query: the totals, the employee, then the salary columns.
std::vector<FieldDef> makePayslip()
{
    // The seven totals lead, in the reverse of their order in the salary list.
    QStringList order = { "m_du8", "m_di8", "m_u10", "m_i10", "m_km", "m_um", "m_in" };
    for (const FieldDef& f : employeeRecord())
        order << f.name;
    order << "m_sn"
          << "m_date"
          << "m_number";
    for (int i = 1; i <= 9; ++i)
        order << QStringLiteral("m_i%1").arg(i) << QStringLiteral("m_u%1").arg(i);
    for (int i = 1; i <= 7; ++i)
        order << QStringLiteral("m_di%1").arg(i) << QStringLiteral("m_du%1").arg(i);
    order << "m_note"
          << "m_day"
          << "m_offday"
          << "m_freeday";

    std::vector<FieldDef> fields;
    // Each name is tried in the salary list first and only then in the employee list, where a miss
    // throws. No salary column begins with u_, so the employee names always fall through. 7
    // totals, 10 employee columns, 3 leading salary columns, 32 items and 4 trailing columns give
    // 56 fields.
    for (const QString& name : order) {
        const FieldDef* f = findField(salaryRecord(), name);
        fields.push_back(f ? *f : fieldOf(employeeRecord(), name));
    }
    return fields;
}

} // namespace

const std::vector<FieldDef>& employeeRecord()
{
    // Built on the first call and kept for the program's life, so the returned reference, and
    // pointers into it, stay valid.
    static const std::vector<FieldDef> record = makeEmployee();
    return record;
}

const std::vector<FieldDef>& salaryRecord()
{
    static const std::vector<FieldDef> record = makeSalary();
    return record;
}

const std::vector<FieldDef>& payslipRecord()
{
    // The first call also builds the employee and salary lists if they do not exist yet, since the
    // payslip list is assembled from them.
    static const std::vector<FieldDef> record = makePayslip();
    return record;
}

void registerRecords()
{
    // Each add calls the accessor, so after registerRecords all three lists exist.
    platform::data::RecordCatalog::add(QStringLiteral("Employee"), employeeRecord());
    platform::data::RecordCatalog::add(QStringLiteral("Salary"), salaryRecord());
    platform::data::RecordCatalog::add(QStringLiteral("Payslip"), payslipRecord());
}

// An exact, case-sensitive scan where the first match wins; the pointer points into the given
// vector and is valid only as long as that vector is.
const FieldDef* findField(const std::vector<FieldDef>& record, const QString& column)
{
    for (const FieldDef& f : record) {
        if (f.name == column)
            return &f;
    }
    return nullptr;
}
