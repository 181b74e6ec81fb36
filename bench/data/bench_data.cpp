// Builds a payroll database in a temporary folder (2,000 employees with 120 salary records
// each, and one a tenth of that size), then prints, as ratios against baselines of the same run:
//  - opening the salary table against a bare sqlite3_step loop over the same rows and columns;
//  - one master-detail switch and one salary-number search at both sizes;
//  - the snapshot's memory against the raw bytes of the values it holds.

#include "common/Records.h"
#include "common/TotalsRule.h"
#include "platform/data/DataSource.h"
#include "platform/data/Table.h"

#include "BareRead.h"
#include "Measure.h"
#include "PayrollDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <random>

using namespace platform::data;

namespace {

void totals(Dataset& ds)
{
    applyTotalsRule([&](const char* f) { return ds.fieldByName(QString::fromLatin1(f)).asFloat(); },
        [&](const char* f, double v) { ds.fieldByName(QString::fromLatin1(f)).setAsFloat(v); });
}

struct Figures {
    double bareMs = 0, openMs = 0;
    size_t rows = 0, raw = 0, snapshot = 0, heap = 0;
    double switchUs = 0, locateUs = 0, employeeLocateUs = 0, firstLocateMs = 0;
};

Figures measure(const QString& folder, int employees)
{
    Figures f;
    QDir::setCurrent(folder);
    const QString path = folder + QStringLiteral("/borvoqel.mdb");
    // A bare read of the rows the salary table reads: every column, by its storage class.
    const std::vector<QByteArray> statements { bench::selectStored(salaryRecord(), "m_money") };
    bench::BareRead best;
    for (int i = 0; i < 3; ++i) {
        const bench::BareRead b = bench::bareRead(path, statements, bench::TimeOpen::No);
        if (i == 0 || b.ms < best.ms)
            best = b;
    }
    f.bareMs = best.ms;
    f.rows = best.rows;
    f.raw = best.rawBytes;

    Table salaries;
    salaries.setObjectName(QStringLiteral("ADOTable1"));
    salaries.setConnectionString(QString::fromLatin1(ConnectionSetting));
    salaries.setTableName(QStringLiteral("m_money"));
    salaries.setIndexFieldNames(QStringLiteral("m_number"));
    salaries.setFieldDefs(salaryRecord());
    salaries.onCalcFields = totals;
    for (int i = 0; i < 3; ++i) {
        salaries.close();
        malloc_trim(0);
        const size_t before = bench::residentBytes();
        QElapsedTimer timer;
        timer.start();
        salaries.open();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (i == 0 || ms < f.openMs)
            f.openMs = ms;
        f.heap = bench::residentBytes() - before;
    }
    f.snapshot = salaries.memoryBytes();

    Table staff;
    staff.setObjectName(QStringLiteral("ADOTable2"));
    staff.setConnectionString(QString::fromLatin1(ConnectionSetting));
    staff.setTableName(QStringLiteral("t_user"));
    staff.setIndexFieldNames(QStringLiteral("u_number"));
    staff.setFieldDefs(employeeRecord());
    DataSource source;
    source.setDataSet(&staff);
    salaries.setMasterSource(&source);
    salaries.setMasterFields(QStringLiteral("u_number"));
    staff.open();

    const int switches = std::min(employees - 1, 1000);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < switches; ++i)
        staff.next();
    f.switchUs = double(timer.nsecsElapsed()) / 1e3 / switches;

    timer.start();
    salaries.locateInSnapshot(
        QStringLiteral("m_sn"), QStringLiteral("S0")); // builds the search order
    f.firstLocateMs = double(timer.nsecsElapsed()) / 1e6;
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> pick(1, int(f.rows));
    const int locates = 1000;
    timer.start();
    for (int i = 0; i < locates; ++i)
        salaries.locateInSnapshot(QStringLiteral("m_sn"),
            QByteArray("S" + QByteArray::number(pick(rng)).rightJustified(8, '0')));
    f.locateUs = double(timer.nsecsElapsed()) / 1e3 / locates;
    std::uniform_int_distribution<int> who(0, employees - 1);
    timer.start();
    for (int i = 0; i < locates; ++i)
        staff.locate(QStringLiteral("u_number"),
            QByteArray("E" + QByteArray::number(who(rng)).rightJustified(5, '0')));
    f.employeeLocateUs = double(timer.nsecsElapsed()) / 1e3 / locates;
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir full, tenth;
    std::printf("building databases...\n");
    bench::PayrollShape shape;
    shape.months = 120;
    shape.employees = 2000;
    bench::generatePayroll(full.filePath(QStringLiteral("borvoqel.mdb")), shape);
    shape.employees = 200;
    bench::generatePayroll(tenth.filePath(QStringLiteral("borvoqel.mdb")), shape);

    const Figures small = measure(tenth.path(), 200);
    const Figures big = measure(full.path(), 2000);

    std::printf("\nsalary table, %zu rows (a tenth: %zu rows)\n", big.rows, small.rows);
    std::printf("open, index m_number:        %8.1f ms, bare sqlite3_step loop %8.1f ms   ratio "
                "%.2f (target <= 2)\n",
        big.openMs, big.bareMs, big.openMs / big.bareMs);
    std::printf(
        "  at a tenth:                %8.1f ms, bare loop %8.1f ms              ratio %.2f\n",
        small.openMs, small.bareMs, small.openMs / small.bareMs);
    std::printf("master-detail switch:        %8.2f us (a tenth: %.2f us)             growth %.2f "
                "(target ~1, < 1000 us)\n",
        big.switchUs, small.switchUs, big.switchUs / small.switchUs);
    std::printf(
        "salary-number search:        %8.2f us (a tenth: %.2f us)             growth %.2f\n",
        big.locateUs, small.locateUs, big.locateUs / small.locateUs);
    std::printf("  first search (builds order) %7.1f ms (a tenth: %.1f ms)\n", big.firstLocateMs,
        small.firstLocateMs);
    std::printf(
        "employee-number search:      %8.2f us (a tenth: %.2f us)             growth %.2f\n",
        big.employeeLocateUs, small.employeeLocateUs,
        big.employeeLocateUs / small.employeeLocateUs);
    std::printf(
        "snapshot memory:             %8.1f MB counted, %8.1f MB resident growth at open, raw "
        "values %8.1f MB\n",
        big.snapshot / 1048576.0, big.heap / 1048576.0, big.raw / 1048576.0);
    std::printf("  ratio counted/raw %.2f, resident/raw %.2f (target <= 2)\n",
        double(big.snapshot) / double(big.raw), double(big.heap) / double(big.raw));
    return 0;
}
