// Snapshot storage: empty cells cost no value slot, so filling or emptying a cell in an earlier
// row moves the later values of its column. Checked against a plain model of the cells.

#include "platform/data/Snapshot.h"

#include <QTest>
#include <cstring>
#include <limits>
#include <optional>
#include <random>

using namespace platform::data;

namespace {

using Cell = std::optional<QVariant>;

QVariant modelValue(Snapshot::Type type, int n)
{
    switch (type) {
    case Snapshot::Type::Int:
        return QVariant(qlonglong(n) * 1000003);
    case Snapshot::Type::Real:
        return QVariant(n + 0.25);
    case Snapshot::Type::Text:
        return QVariant(QStringLiteral("值%1").arg(n));
    case Snapshot::Type::DateTime:
        return QVariant(QDateTime(QDate(2000, 1, 1).addDays(n % 9000), QTime(n % 24, 30)));
    }
    return QVariant();
}

// Compares every cell of the snapshot with the model; returns the first difference.
QString difference(const Snapshot& s, const std::vector<std::vector<Cell>>& model)
{
    for (size_t col = 0; col < model.size(); ++col)
        for (size_t row = 0; row < model[col].size(); ++row) {
            const Cell& want = model[col][row];
            const bool null = s.isNull(uint32_t(row), int(col));
            const QVariant got = s.value(uint32_t(row), int(col));
            if (null != !want.has_value() || (want && got != *want))
                return QStringLiteral("row %1 column %2: %3 for %4")
                    .arg(row)
                    .arg(col)
                    .arg(null ? QStringLiteral("null") : got.toString(),
                        want ? want->toString() : QStringLiteral("null"));
        }
    return QString();
}

} // namespace

class TestSnapshot : public QObject {
    Q_OBJECT

    const std::vector<Snapshot::Type> types { Snapshot::Type::Int, Snapshot::Type::Real,
        Snapshot::Type::Text, Snapshot::Type::DateTime };

private slots:
    // Rows are loaded with some cells empty, then cells anywhere are filled, changed and emptied,
    // as edits, inserts and saves do; every cell must keep its own value throughout.
    void editsKeepEveryCell_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("emptyShare");
        QTest::addColumn<bool>("appended"); // loaded through the append calls, as a read is
        QTest::newRow("one word, half empty") << 40 << 0.5 << false;
        QTest::newRow("many words, 40% empty") << 1000 << 0.4 << false;
        QTest::newRow("many words, 40% empty, appended") << 1000 << 0.4 << true;
        QTest::newRow("many words, none empty") << 700 << 0.0 << false;
        QTest::newRow("many words, none empty, appended") << 700 << 0.0 << true;
        QTest::newRow("many words, all empty") << 300 << 1.0 << false;
    }
    void editsKeepEveryCell()
    {
        QFETCH(int, rows);
        QFETCH(double, emptyShare);
        QFETCH(bool, appended);
        std::mt19937 rng { uint32_t(rows) };
        std::bernoulli_distribution empty(emptyShare);
        Snapshot s;
        s.reset(types);
        std::vector<std::vector<Cell>> model(types.size());
        int n = 0;
        for (int r = 0; r < rows; ++r) {
            const uint32_t row = s.appendRow(r + 1);
            QCOMPARE(row, uint32_t(r));
            for (size_t c = 0; c < types.size(); ++c) {
                Cell cell;
                if (!empty(rng)) {
                    // Now and then a number that widens its column half-way through.
                    cell = r == rows / 2 && c < 2 ? QVariant(1e12 + 0.125)
                                                  : modelValue(types[c], ++n);
                    if (c == 0 && r == rows / 2)
                        cell = QVariant(qlonglong(1) << 40);
                    if (!appended || types[c] == Snapshot::Type::DateTime) {
                        s.setValue(row, int(c), *cell);
                    } else if (types[c] == Snapshot::Type::Int) {
                        s.appendInt(int(c), cell->toLongLong());
                    } else if (types[c] == Snapshot::Type::Real) {
                        s.appendReal(int(c), cell->toDouble());
                    } else {
                        const QByteArray t = cell->toString().toUtf8();
                        s.appendText(int(c), t.constData(), size_t(t.size()));
                    }
                }
                model[c].push_back(cell);
            }
        }
        s.squeeze();
        QCOMPARE(difference(s, model), QString());

        std::uniform_int_distribution<int> pickRow(0, rows - 1);
        std::uniform_int_distribution<int> pickColumn(0, int(types.size()) - 1);
        std::uniform_int_distribution<int> pickAction(0, 2);
        for (int i = 0; i < 2000; ++i) {
            const int row = pickRow(rng);
            const int col = pickColumn(rng);
            Cell cell;
            if (pickAction(rng) != 0)
                cell = modelValue(types[size_t(col)], ++n);
            s.setValue(uint32_t(row), col, cell ? *cell : QVariant());
            model[size_t(col)][size_t(row)] = cell;
            if (i % 97 == 0) {
                // An inserted row: appended, then its cells set.
                const uint32_t added = s.appendRow(rows + i);
                for (size_t c = 0; c < types.size(); ++c) {
                    Cell v;
                    if (!empty(rng))
                        v = modelValue(types[c], ++n);
                    s.setValue(added, int(c), v ? *v : QVariant());
                    model[c].push_back(v);
                }
                ++rows;
                pickRow = std::uniform_int_distribution<int>(0, rows - 1);
            }
            if (i % 89 == 0) {
                // A saved row: its new values made in a copy, some cells kept, then copied back.
                const uint32_t saved = uint32_t(pickRow(rng));
                Snapshot copy = s.rowCopy(saved);
                QCOMPARE(copy.rowid(0), s.rowid(saved));
                for (size_t c = 0; c < types.size(); ++c) {
                    if (pickAction(rng) == 0)
                        continue;
                    Cell v;
                    if (!empty(rng))
                        v = modelValue(types[c], ++n);
                    copy.setValue(0, int(c), v ? *v : QVariant());
                    model[c][saved] = v;
                }
                s.copyRow(saved, copy, 0);
            }
        }
        QCOMPARE(difference(s, model), QString());
    }

    // Null cells read as nothing through the typed accessors, which sorting and searching use.
    void nullCellsReadAsNothing()
    {
        Snapshot s;
        s.reset(types);
        for (int r = 0; r < 3; ++r)
            s.appendRow(r);
        s.setInt(1, 0, 7);
        s.setReal(1, 1, 2.5);
        s.setText(1, 2, "ab", 2);
        for (uint32_t row : { 0u, 2u }) {
            QCOMPARE(s.intAt(row, 0), int64_t(0));
            QCOMPARE(s.realAt(row, 1), 0.0);
            QVERIFY(s.textAt(row, 2).empty());
            QVERIFY(!s.value(row, 3).isValid());
        }
        QCOMPARE(s.intAt(1, 0), int64_t(7));
        QCOMPARE(s.realAt(1, 1), 2.5);
        QCOMPARE(s.textAt(1, 2), std::string_view("ab"));
    }

    // Numbers are kept narrow while they fit; the first that does not widens its column, and
    // every value, before and after, reads back bit for bit.
    void numbersReadBackExactly_data()
    {
        QTest::addColumn<bool>("real");
        QTest::addColumn<QVariantList>("values");
        QTest::newRow("32-bit integers")
            << false << QVariantList { 1, -5, INT32_MAX, INT32_MIN, 0 };
        QTest::newRow("integer beyond 32 bits")
            << false << QVariantList { 7, qlonglong(1) << 40, -3, -(qlonglong(1) << 50) };
        QTest::newRow("hundredths") << true << QVariantList { 12.34, -0.01, 21474836.47, 0.5 };
        QTest::newRow("not hundredths")
            << true << QVariantList { 12.34, 0.1 + 0.2, -7.25, 1e-300, 99999.99 };
        QTest::newRow("negative zero") << true << QVariantList { 1.5, -0.0, 2.25 };
        QTest::newRow("beyond 32-bit hundredths")
            << true << QVariantList { 3.0, 1e300, 21474836.48, -21474836.49 };
        QTest::newRow("not a number")
            << true << QVariantList { 3.0, std::numeric_limits<double>::quiet_NaN(), 4.0 };
    }
    void numbersReadBackExactly()
    {
        QFETCH(bool, real);
        QFETCH(QVariantList, values);
        Snapshot s;
        s.reset({ real ? Snapshot::Type::Real : Snapshot::Type::Int });
        // Loaded in order with an empty cell between, then the first cell changed last.
        for (int i = 0; i < values.size(); ++i) {
            s.appendRow(2 * i);
            s.appendRow(2 * i + 1);
            s.setValue(uint32_t(2 * i + 1), 0, values[i]);
        }
        s.setValue(0, 0, values.last());
        s.setNull(0, 0);
        for (int i = 0; i < values.size(); ++i) {
            const uint32_t row = uint32_t(2 * i + 1);
            QVERIFY(s.isNull(row - 1, 0));
            if (real) {
                const double want = values[i].toDouble(), got = s.realAt(row, 0);
                QVERIFY2(std::memcmp(&want, &got, sizeof want) == 0,
                    qPrintable(QStringLiteral("%1 read as %2").arg(want).arg(got)));
            } else {
                QCOMPARE(s.intAt(row, 0), int64_t(values[i].toLongLong()));
            }
        }
    }

    // Rowids that follow one another are not stored; the first that breaks the run is.
    void rowidsKeptAsGiven()
    {
        Snapshot s;
        s.reset({ Snapshot::Type::Int });
        const std::vector<int64_t> rowids { 41, 42, 43, 44, 90, 91, -2, 5 };
        for (int64_t id : rowids)
            s.appendRow(id);
        QCOMPARE(s.rowCount(), uint32_t(rowids.size()));
        for (uint32_t r = 0; r < rowids.size(); ++r)
            QCOMPARE(s.rowid(r), rowids[r]);
        s.reset({ Snapshot::Type::Int });
        s.appendRow(7);
        s.appendRow(8);
        QCOMPARE(s.rowid(1), int64_t(8));
    }

    // A column large enough to live in its own mapping grows and shrinks without losing values,
    // and empty cells cost no value bytes.
    void largeSparseColumn()
    {
        Snapshot s;
        s.reset({ Snapshot::Type::Real });
        const uint32_t rows = 600000; // more than a megabyte of values
        for (uint32_t r = 0; r < rows; ++r) {
            s.appendRow(r);
            if (r % 5 >= 2) // 40% empty
                s.setReal(r, 0, r * 0.5);
        }
        s.squeeze();
        for (uint32_t r = 0; r < rows; r += 4999)
            QCOMPARE(s.isNull(r, 0) ? -1.0 : s.realAt(r, 0), r % 5 >= 2 ? r * 0.5 : -1.0);
        const size_t valueBytes = rows / 5 * 3 * sizeof(double) / 2; // as hundredths
        QVERIFY2(
            s.memoryBytes() < valueBytes * 12 / 10, qPrintable(QString::number(s.memoryBytes())));
        // Emptying and filling early rows moves the whole column.
        s.setNull(2, 0);
        s.setReal(0, 0, -3.0);
        QCOMPARE(s.realAt(0, 0), -3.0);
        QVERIFY(s.isNull(2, 0));
        QCOMPARE(s.realAt(rows - 1, 0), (rows - 1) * 0.5);
        QCOMPARE(s.realAt(rows - 3, 0), (rows - 3) * 0.5);
    }
};

QTEST_GUILESS_MAIN(TestSnapshot)
#include "tst_Snapshot.moc"
