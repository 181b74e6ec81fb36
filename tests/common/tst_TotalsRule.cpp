/*
 * Checks applyTotalsRule against a fake row. The rule reads amounts by field name through one
 * callback and stores its seven totals through another; Row answers the reads and logs each store.
 * The tests can then compare the values bit for bit and the store order. Overflow rows check that
 * an overflowing total throws and that no later total is stored.
 */
#include "common/TotalsRule.h"
#include "platform/Error.h"
#include "platform/data/ValueText.h"

#include <QtTest>

#include <cfloat>

namespace {

// One row of a salary view: the stored amounts, the computed fields as the rule stores them, and
// the stores in the order they were made.
struct Row {
    QVariantMap amounts;
    QMap<QString, double> computed;
    QStringList stores;

    // The reader prefers a total already stored over an input amount, so totals built from earlier
    // totals, such as the net pay, see the stored values.
    void apply()
    {
        applyTotalsRule(
            [this](const char* field) {
                const QString name = QString::fromLatin1(field);
                if (computed.contains(name))
                    return computed.value(name);
                return amounts.value(name).toDouble(); // an empty amount reads as 0
            },
            [this](const char* field, double value) {
                const QString name = QString::fromLatin1(field);
                computed.insert(name, value);
                stores << name;
            });
    }
};

// Four group sums first, then m_in and m_um, then the net pay m_km built from them.
const QStringList StoreOrder = { "m_i10", "m_u10", "m_di8", "m_du8", "m_in", "m_um", "m_km" };

using Totals = QList<double>; // in the store order

} // namespace

class TestTotalsRule : public QObject {
    Q_OBJECT

private slots:
    void computesTotals_data();
    void computesTotals();
    void overflowStopsTheLaterStores_data();
    void overflowStopsTheLaterStores();
};

void TestTotalsRule::computesTotals_data()
{
    QTest::addColumn<QVariantMap>("amounts");
    QTest::addColumn<Totals>("totals");
    QTest::addColumn<QString>("netPayText");

    // m_i10 = 600 + 50 = 650, m_u10 = 500 + 12.5 = 512.5, m_di8 = 120, and m_du8 = 100 + 0.25 =
    // 100.25. m_in and m_um take m_u10 and m_du8, so m_km = 512.5 − 100.25 = 412.25.
    QTest::newRow("approved and actual pairs")
        << QVariantMap { { "m_i1", 600.0 }, { "m_i2", 50.0 }, { "m_u1", 500.0 }, { "m_u2", 12.5 },
               { "m_di1", 120.0 }, { "m_du1", 100.0 }, { "m_du2", 0.25 } }
        << Totals { 650, 512.5, 120, 100.25, 512.5, 100.25, 412.25 } << "412.25";
    QTest::newRow("negative net pay") << QVariantMap { { "m_u1", 100.0 }, { "m_du1", 150.0 } }
                                      << Totals { 0, 100, 0, 150, 100, 150, -50 } << "-50";
    // With no amounts, all seven totals are still stored, as zeros.
    QTest::newRow("all amounts empty") << QVariantMap {} << Totals { 0, 0, 0, 0, 0, 0, 0 } << "0";
    // m_i9, m_u9, m_di7 and m_du7 are the highest item of each group, so each sum must reach its
    // group's end.
    QTest::newRow("last item of each group")
        << QVariantMap { { "m_i9", 1.0 }, { "m_u9", 2.0 }, { "m_di7", 3.0 }, { "m_du7", 4.0 } }
        << Totals { 1, 2, 3, 4, 2, 4, -2 } << "-2";
    // The m_i and m_di sums are stored, but m_in and m_um take only the m_u and m_du sums.
    QTest::newRow("approved amounts enter no pay")
        << QVariantMap { { "m_i3", 7.0 }, { "m_di5", 8.0 } } << Totals { 7, 0, 8, 0, 0, 0, 0 }
        << "0";
    // A double running sum gives 0.6000000000000001 and a net pay of about 1.1E-16.
    QTest::newRow("extended sum rounds once")
        << QVariantMap { { "m_u1", 0.1 }, { "m_u2", 0.2 }, { "m_u3", 0.3 }, { "m_du1", 0.6 } }
        << Totals { 0, 0.6, 0, 0.6, 0.6, 0.6, 0 } << "0";
    // A double running sum loses both ones.
    QTest::newRow("small items on a large one")
        << QVariantMap { { "m_u1", 1e16 }, { "m_u2", 1.0 }, { "m_u3", 1.0 }, { "m_du1", 1e16 } }
        << Totals { 0, 1e16 + 2, 0, 1e16, 1e16 + 2, 1e16, 2 } << "2";
    // No rounding to a currency unit.
    QTest::newRow("residue kept") << QVariantMap { { "m_u1", 0.1 }, { "m_u2", 0.2 },
        { "m_du1", 0.3 } }
                                  << Totals { 0, 0.30000000000000004, 0, 0.3, 0.30000000000000004,
                                         0.3, 5.551115123125783e-17 }
                                  << "5.55111512312578E-17";
    // The running sum may pass the double range as long as the total comes back into it.
    QTest::newRow("intermediate sum beyond double")
        << QVariantMap { { "m_u1", 1.7e308 }, { "m_u2", 1.7e308 }, { "m_u3", -1.7e308 } }
        << Totals { 0, 1.7e308, 0, 0, 1.7e308, 0, 1.7e308 } << "1.7E308";
}

void TestTotalsRule::computesTotals()
{
    QFETCH(QVariantMap, amounts);
    QFETCH(Totals, totals);
    QFETCH(QString, netPayText);

    Row row;
    row.amounts = amounts;
    row.apply();
    // Every total is stored exactly once, in the fixed order.
    QCOMPARE(row.stores, StoreOrder);
    for (int i = 0; i < StoreOrder.size(); ++i) {
        // Exact equality: the totals must match to the last bit.
        if (row.computed.value(StoreOrder.at(i)) != totals.at(i))
            QFAIL(qPrintable(QStringLiteral("%1 is %2, expected %3")
                                 .arg(StoreOrder.at(i))
                                 .arg(row.computed.value(StoreOrder.at(i)), 0, 'g', 17)
                                 .arg(totals.at(i), 0, 'g', 17)));
    }
    // The net pay is also checked as en_US text, where 5.551115123125783e-17 reads
    // 5.55111512312578E-17.
    QCOMPARE(platform::data::formatValue(platform::data::FieldKind::Float,
                 row.computed.value("m_km"), QLocale(QStringLiteral("en_US"))),
        netPayText);
}

void TestTotalsRule::overflowStopsTheLaterStores_data()
{
    QTest::addColumn<QVariantMap>("amounts");
    QTest::addColumn<QStringList>("storesMade");

    // m_i10 is stored as 0, then the m_u10 sum 3.4e308 passes the double range and throws before
    // its store.
    QTest::newRow("earnings total")
        << QVariantMap { { "m_u1", 1.7e308 }, { "m_u2", 1.7e308 } } << QStringList { "m_i10" };
    // m_du8 = −3.4e308 overflows, so only the three totals before it are stored.
    QTest::newRow("negative deductions total") << QVariantMap { { "m_du1", -1.7e308 },
        { "m_du7", -1.7e308 } } << QStringList { "m_i10", "m_u10", "m_di8" };
    // Both sums fit, but m_km = 1.7e308 − (−1.7e308) overflows once m_um is stored.
    QTest::newRow("net pay") << QVariantMap { { "m_u1", 1.7e308 }, { "m_du1", -1.7e308 } }
                             << QStringList { "m_i10", "m_u10", "m_di8", "m_du8", "m_in", "m_um" };
}

void TestTotalsRule::overflowStopsTheLaterStores()
{
    QFETCH(QVariantMap, amounts);
    QFETCH(QStringList, storesMade);

    Row row;
    row.amounts = amounts;
    try {
        row.apply();
        QFAIL("no overflow reported");
    } catch (const platform::Error& e) {
        QCOMPARE(e.message(), QStringLiteral("Floating point overflow"));
    }
    // Totals stored before the overflow stay in place.
    QCOMPARE(row.stores, storesMade);
}

QTEST_APPLESS_MAIN(TestTotalsRule)
#include "tst_TotalsRule.moc"
