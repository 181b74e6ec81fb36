/*
 * Checks the record definitions that registerRecords puts into the catalog: sampled fields' kinds,
 * sizes and flags, the order and count of the Employee, Salary and Payslip fields, that Payslip
 * copies its definitions from Salary or Employee, the errors for unknown names, and two shared
 * texts. Every lookup goes through RecordCatalog::fields or findField, so initTestCase registers
 * the records once, before any test runs.
 */
#include "common/Records.h"
#include "platform/Error.h"
#include "platform/data/RecordCatalog.h"

#include <QJsonArray>
#include <QJsonObject>

#include <QtTest>

#include <set>

using platform::data::FieldDef;
using platform::data::FieldKind;
using platform::data::RecordCatalog;

// Lets FieldKind serve as a QTest data column for QFETCH.
Q_DECLARE_METATYPE(platform::data::FieldKind)

namespace {

// Keeps declaration order, so the comparisons see each record's field order.
QStringList namesOf(const std::vector<FieldDef>& fields)
{
    QStringList names;
    for (const FieldDef& f : fields)
        names << f.name;
    return names;
}

// Runs f and returns the message of any platform::Error it throws, or an empty string when f
// throws nothing; other exceptions pass through and fail the test.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const platform::Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestRecords : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { registerRecords(); }
    void declaresFields_data();
    void declaresFields();
    void keepsTheOrderOfEachView_data();
    void keepsTheOrderOfEachView();
    void payslipReusesTheDefinitions();
    void refusesUnknownNames();
    void sharedTexts();
};

void TestRecords::declaresFields_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("column");
    QTest::addColumn<FieldKind>("kind");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("calculated");

    // Size is 0 in every row for the auto-increment, date, integer and float kinds; only the
    // wide-text rows carry a size.
    QTest::newRow("u_sn") << "Employee"
                          << "u_sn" << FieldKind::AutoInc << 0 << true << false;
    QTest::newRow("u_name") << "Employee"
                            << "u_name" << FieldKind::WideText << 10 << false << false;
    QTest::newRow("u_title") << "Employee"
                             << "u_title" << FieldKind::WideText << 14 << false << false;
    QTest::newRow("u_lv default size") << "Employee"
                                       << "u_lv" << FieldKind::WideText << 20 << false << false;
    QTest::newRow("u_class default size")
        << "Employee"
        << "u_class" << FieldKind::WideText << 20 << false << false;
    QTest::newRow("u_indate") << "Employee"
                              << "u_indate" << FieldKind::DateTime << 0 << false << false;
    QTest::newRow("u_add3") << "Employee"
                            << "u_add3" << FieldKind::Float << 0 << false << false;
    QTest::newRow("m_sn") << "Salary"
                          << "m_sn" << FieldKind::WideText << 9 << false << false;
    QTest::newRow("m_number") << "Salary"
                              << "m_number" << FieldKind::WideText << 10 << false << false;
    QTest::newRow("m_note") << "Salary"
                            << "m_note" << FieldKind::WideText << 50 << false << false;
    QTest::newRow("m_date") << "Salary"
                            << "m_date" << FieldKind::DateTime << 0 << false << false;
    QTest::newRow("m_freeday") << "Salary"
                               << "m_freeday" << FieldKind::Integer << 0 << false << false;
    QTest::newRow("m_du7 stored") << "Salary"
                                  << "m_du7" << FieldKind::Float << 0 << false << false;
    // m_i10 and m_km are among the totals the totals rule writes, so they are calculated; m_du7 is
    // one of the amounts that rule reads.
    QTest::newRow("m_i10 computed") << "Salary"
                                    << "m_i10" << FieldKind::Float << 0 << false << true;
    QTest::newRow("m_km computed") << "Salary"
                                   << "m_km" << FieldKind::Float << 0 << false << true;
    // Payslip rows check that a field keeps its flags in the record that reuses it.
    QTest::newRow("payslip u_sn") << "Payslip"
                                  << "u_sn" << FieldKind::AutoInc << 0 << true << false;
    QTest::newRow("payslip m_in computed") << "Payslip"
                                           << "m_in" << FieldKind::Float << 0 << false << true;
}

void TestRecords::declaresFields()
{
    QFETCH(QString, record);
    QFETCH(QString, column);
    QFETCH(FieldKind, kind);
    QFETCH(int, size);
    QFETCH(bool, readOnly);
    QFETCH(bool, calculated);

    // findField gives null for a missing column, and QVERIFY ends the row before the dereference.
    const FieldDef* found = findField(RecordCatalog::fields(record), column);
    QVERIFY(found);
    const FieldDef& f = *found;
    QCOMPARE(f.name, column);
    QCOMPARE(f.kind, kind);
    QCOMPARE(f.size, size);
    QCOMPARE(f.readOnly, readOnly);
    QCOMPARE(f.calculated, calculated);
    // Records carry no display settings: a view adds its own.
    QVERIFY(f.displayLabel.isEmpty());
    QCOMPARE(f.displayWidth, 0);
    QVERIFY(f.visible);
}

void TestRecords::keepsTheOrderOfEachView_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<int>("fields");
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("names"); // expected from that position on

    // Each row gives the field count and a slice starting at a position. In Salary, m_i1 sits at 2
    // and each i/u pair takes two places, so m_i9 lands at 2 + 2×8 = 18, m_di1 at 20, and m_du7 at
    // 33.
    QTest::newRow("employee") << "Employee" << 10 << 0
                              << QStringList { "u_sn", "u_name", "u_number", "u_title", "u_lv",
                                     "u_class", "u_indate", "u_add1", "u_add2", "u_add3" };
    QTest::newRow("salary starts")
        << "Salary" << 46 << 0 << QStringList { "m_date", "m_number", "m_i1", "m_u1", "m_i2" };
    QTest::newRow("salary items end")
        << "Salary" << 46 << 18 << QStringList { "m_i9", "m_u9", "m_di1", "m_du1" };
    QTest::newRow("salary ends") << "Salary" << 46 << 33
                                 << QStringList { "m_du7", "m_note", "m_day", "m_offday",
                                        "m_freeday", "m_in", "m_um", "m_km", "m_i10", "m_u10",
                                        "m_di8", "m_du8", "m_sn" };
    // Payslip holds all 46 Salary fields and the 10 Employee fields: the seven totals at 0 to 6,
    // the employee fields at 7 to 16, m_sn at 17, then Salary from m_date on. That puts m_du7 at
    // 18 + 33 = 51.
    QTest::newRow("payslip starts") << "Payslip" << 56 << 0
                                    << QStringList { "m_du8", "m_di8", "m_u10", "m_i10", "m_km",
                                           "m_um", "m_in", "u_sn", "u_name" };
    QTest::newRow("payslip salary part")
        << "Payslip" << 56 << 16
        << QStringList { "u_add3", "m_sn", "m_date", "m_number", "m_i1", "m_u1" };
    QTest::newRow("payslip ends") << "Payslip" << 56 << 51
                                  << QStringList { "m_du7", "m_note", "m_day", "m_offday",
                                         "m_freeday" };
}

void TestRecords::keepsTheOrderOfEachView()
{
    QFETCH(QString, record);
    QFETCH(int, fields);
    QFETCH(int, position);
    QFETCH(QStringList, names);

    const QStringList all = namesOf(RecordCatalog::fields(record));
    QCOMPARE(all.size(), fields);
    QCOMPARE(all.mid(position, names.size()), names);
    // A set drops duplicates, so an equal size means no name appears twice.
    QCOMPARE(std::set<QString>(all.begin(), all.end()).size(), size_t(all.size()));
}

void TestRecords::payslipReusesTheDefinitions()
{
    // Salary is searched first and Employee only when Salary lacks the name; kind, size and both
    // flags must match the definition found.
    for (const FieldDef& f : payslipRecord()) {
        const FieldDef* own = findField(salaryRecord(), f.name);
        if (!own)
            own = findField(employeeRecord(), f.name);
        QVERIFY2(own, qPrintable(f.name));
        QCOMPARE(f.kind, own->kind);
        QCOMPARE(f.size, own->size);
        QCOMPARE(f.readOnly, own->readOnly);
        QCOMPARE(f.calculated, own->calculated);
    }
}

void TestRecords::refusesUnknownNames()
{
    QCOMPARE(errorOf([] { RecordCatalog::fields("Nobody"); }),
        QStringLiteral("Record 'Nobody' not found"));
    // A view that declares a column its record lacks.
    QCOMPARE(errorOf([] {
        // declaredFields checks a view's field list against its record, so a Salary column in an
        // Employee view throws.
        platform::data::declaredFields(
            QJsonObject { { "record", "Employee" }, { "fields", QJsonArray { "m_sn" } } });
    }),
        QStringLiteral("Field 'm_sn' not found"));
    // u_name belongs to Employee, and the Salary record must not contain it.
    QVERIFY(findField(salaryRecord(), "u_name") == nullptr);
}

void TestRecords::sharedTexts()
{
    // Compares the message with the given UTF-8 byte sequence, character for character.
    QCOMPARE(QString::fromUtf8(NotFoundMessage),
        QString::fromUtf8("\xE6\x89\xBE\xE4\xB8\x8D\xE5\x88\xB0\xE7\xB7\xA8\xE8\x99\x9F"));
    // Only the database file name within the connection setting is checked.
    QVERIFY(QString::fromLatin1(ConnectionSetting).contains("Data Source=borvoqel.mdb;"));
}

// No QApplication is needed, since no widget is made.
QTEST_APPLESS_MAIN(TestRecords)
#include "tst_Records.moc"
